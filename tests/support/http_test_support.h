// Helpers for Windows test programs that run under with_http_server.sh: the server's address, the
// folder it serves (through Wine's Z: drive), and frame ticks until the reports have come.
#pragma once

#include <functional>
#include <string>
#include <vector>

// "http://127.0.0.1:PORT" of the test server.
std::string TestServerUrl();

// relative (with "/") inside the served folder, as a Windows path.
std::string ServedPath(const std::string& relative);

// The requests the server has received so far, one "METHOD PATH" each, in order of arrival, with
// the "RANGE PATH VALUE" and "SENT PATH BYTES" lines of file answers among them.
std::vector<std::string> ServerRequests();

void WriteFile(const std::string& path, const std::string& bytes);

// Runs frame ticks, as the main window's timer does, until done() or the time is up. The limit is
// generous: the first transfer in a prefix sets up its URL cache, which is slow on a busy machine.
bool TickUntil(const std::function<bool()>& done, unsigned long timeoutMs = 30000);
