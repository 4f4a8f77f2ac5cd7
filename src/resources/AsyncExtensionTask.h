// Awaiting the platform's web requests from the game's tasks: the awaiting task resumes on the main thread
// once the request has completed. A scene load is awaited directly (`co_await *operation`).
#pragma once

#include "platform/io/Web.h"
#include "platform/tasks/Task.h"

#include <memory>
#include <string>

class AsyncExtensionTask {
public:
    static tw::WebRequest::Awaiter GetAwaiter(const std::shared_ptr<tw::WebRequest>& request) {
        return tw::WebRequest::Awaiter(request);
    }

    // Starts a GET and waits for it; the completed request (successful or not) is the result.
    static tw::Task<std::shared_ptr<tw::WebRequest>> SendWebRequest(std::string url, double timeoutSeconds = 0) {
        auto request = tw::WebRequest::Get(url, timeoutSeconds);
        co_await GetAwaiter(request);
        co_return request;
    }
};
