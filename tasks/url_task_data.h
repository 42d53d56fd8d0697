// The records of the two download tasks: into a file (kind 1) and into text (kind 2).
#pragma once

#include "tasks/file_digests.h"
#include "tasks/response_headers.h"
#include "tasks/task_data.h"

#include <cstdint>
#include <map>
#include <string>

namespace WorkerTaskThread {

using HeaderMap = std::map<std::string, std::string>;

class Task_URLToFile_InputData : public TaskDataBase<kTaskURLToFile> {
public:
    std::string url;        // as the caller gave it; returned in reports
    std::string reportPath; // as the caller gave it; returned in reports
    bool useCache = false;  // false: the cached copy is deleted before the transfer
    std::string requestUrl; // UTF-8
    std::string filePath;
    std::string postData; // UTF-8; a non-empty body makes the request a POST
    HeaderMap headers;
    std::string tag;
    uint64_t requestId = 0; // whose completion waits for the report (url_request.h); 0: none
};

class Task_URLToFile_OutputData : public TaskDataBase<kTaskURLToFile> {
public:
    bool ok = false;
    std::wstring finalUrl; // set only when the transfer succeeded
    FileDigests digests;   // of the bytes written, as they passed
    unsigned long httpStatus = 0;
    int64_t retryAfterSeconds = kNoRetryAfter;
    long bindingResult = 0;     // an HRESULT
    uint64_t bytesReceived = 0; // in all bindings of the attempt
    uint64_t resumedFrom = 0;
    unsigned long elapsedMs = 0;
};

class Task_URLToString_InputData : public TaskDataBase<kTaskURLToString> {
public:
    std::string url;
    bool useCache = false;
    bool asServed = false;  // true: reported as received, without conversion
    std::string requestUrl; // UTF-8
    std::string postData;   // UTF-8
    HeaderMap headers;
    std::string tag;
    uint64_t requestId = 0;
};

class Task_URLToString_OutputData : public TaskDataBase<kTaskURLToString> {
public:
    bool ok = false;
    std::string content;   // the bytes received, set only on success
    std::wstring finalUrl; // set only on success
};

} // namespace WorkerTaskThread
