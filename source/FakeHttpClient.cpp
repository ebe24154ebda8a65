/*
 * Imitates a network client: get records the URL and queues the request with the outcome
 * configured at that moment, and poll later delivers it to the handlers.
 */
#include "source/FakeHttpClient.h"

#include <utility>

namespace game {

void FakeHttpClient::answerWith(std::string body) { _answer = std::move(body); }

void FakeHttpClient::failWith(std::string message) {
    // Without a body, poll takes the error path.
    _answer.reset();
    _error = std::move(message);
}

void FakeHttpClient::get(const std::string& url, OnData onData, OnError onError) {
    _urls.push_back(url);
    _pending.push_back({_answer, _error, std::move(onData), std::move(onError)});
}

void FakeHttpClient::poll() {
    if (_pending.empty()) return;
    // A handler may start another request or replace the current client.
    std::vector<Pending> done;
    // Requests made by handlers wait for the next poll.
    done.swap(_pending);
    for (Pending& p : done) {
        if (p.body) {
            if (p.onData) p.onData(*p.body);
        } else if (p.onError) {
            p.onError(p.error);
        }
    }
}

}  // namespace game
