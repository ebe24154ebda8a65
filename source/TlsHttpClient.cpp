#include "source/TlsHttpClient.h"

#include <algorithm>
#include <utility>

#include "platform/net/HttpsFetch.h"

namespace game {

TlsHttpClient::TlsHttpClient() : TlsHttpClient(Settings{}) {}

TlsHttpClient::TlsHttpClient(Settings settings) : _settings(std::move(settings)) {}

TlsHttpClient::~TlsHttpClient() {
    _cancel = true;
    for (Pending& p : _pending)
        if (p.worker.joinable()) p.worker.join();
}

void TlsHttpClient::get(const std::string& url, OnData onData, OnError onError) {
    const std::uint64_t id = _nextId++;
    platform::HttpsFetchOptions options;
    options.trustStore = _settings.trustStore;
    options.timeout = _settings.timeout;
    options.cancel = &_cancel;
    // The worker touches only its own copies and the finished queue; the
    // handlers stay on the main thread.
    std::thread worker([this, id, url, options] {
        platform::HttpsFetchResult r = platform::httpsFetch(url, options);
        std::lock_guard<std::mutex> lock(_mutex);
        _finished.push_back({id, r.ok, r.ok ? std::move(r.body) : std::move(r.error)});
    });
    _pending.push_back({id, std::move(worker), std::move(onData), std::move(onError)});
}

void TlsHttpClient::poll() {
    std::vector<Finished> done;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_finished.empty()) return;
        done.swap(_finished);
    }
    for (Finished& f : done) {
        auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) { return p.id == f.id; });
        if (it == _pending.end()) continue;
        // The worker has queued its result and is ending.
        if (it->worker.joinable()) it->worker.join();
        // Taken out before the call: a handler may start another request.
        Pending p = std::move(*it);
        _pending.erase(it);
        if (f.ok) {
            if (p.onData) p.onData(f.text);
        } else if (p.onError) {
            p.onError(f.text);
        }
    }
}

}  // namespace game
