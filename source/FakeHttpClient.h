#pragma once
// An HttpClient without a network: every request ends with the outcome set
// beforehand (a failure unless an answer is given), delivered at the next
// poll, never inside get. The offline game and the keyboard runs use it.
#include <optional>
#include <string>
#include <vector>

#include "source/HttpClient.h"

namespace game {

class FakeHttpClient : public HttpClient {
public:
    static constexpr const char* OFFLINE_MESSAGE = "no network access in this build";

    // Later requests are answered with this body.
    void answerWith(std::string body);
    // Later requests fail with this message.
    void failWith(std::string message = OFFLINE_MESSAGE);

    void get(const std::string& url, OnData onData, OnError onError) override;
    void poll() override;

    // Every address asked for, oldest first.
    const std::vector<std::string>& requestedUrls() const { return _urls; }
    std::size_t pendingCount() const { return _pending.size(); }

private:
    struct Pending {
        std::optional<std::string> body;
        std::string error;
        OnData onData;
        OnError onError;
    };

    std::optional<std::string> _answer;
    std::string _error = OFFLINE_MESSAGE;
    std::vector<std::string> _urls;
    std::vector<Pending> _pending;
};

}  // namespace game
