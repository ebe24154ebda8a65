#pragma once
// The game's HTTP(S) GET: the request runs off the frame loop and its answer
// or failure is handed back on the main thread, from poll(), which the
// screen that asked calls every frame. Nothing ever waits for the network.
#include <functional>
#include <memory>
#include <string>

namespace game {

class HttpClient {
public:
    using OnData = std::function<void(const std::string& body)>;
    using OnError = std::function<void(const std::string& message)>;

    virtual ~HttpClient() = default;

    // Starts a GET; exactly one of the two handlers runs later, from poll().
    virtual void get(const std::string& url, OnData onData, OnError onError) = 0;
    // Main thread, once per frame: delivers finished requests.
    virtual void poll() = 0;

    // The client the game uses. Until a network back end is installed it is
    // a FakeHttpClient that fails every request, so the game takes its
    // offline road.
    static std::shared_ptr<HttpClient> current();
    static void setCurrent(std::shared_ptr<HttpClient> client);
};

}  // namespace game
