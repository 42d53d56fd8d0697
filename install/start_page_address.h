// The browser start page an install answer's "homepage" names, in the form the browser is given:
// the browser opens it on every start, so only a web address may become one, never a
// "javascript:" or "file:" address or a program.
#pragma once

#include <string>

struct StartPageAddress {
    std::string address; // the start page to set; empty for none
    std::string note;    // for the log: what was done to the value, or why it was refused
};

// value as the answer has it: an "http://" or "https://" address is taken as it is; one without a
// scheme ("www.example.com", "example.com:8080/start", "//example.com/") gets "http://" in front;
// any other scheme, an address without a host and one holding blanks or control characters are
// refused. An empty value is no start page, with nothing to note.
StartPageAddress ReadStartPageAddress(const std::string& value);
