/*
 * Holds the one client that current() hands out, a FakeHttpClient until setCurrent puts another in
 * its place.
 */
#include "source/HttpClient.h"

#include <utility>

#include "source/FakeHttpClient.h"

namespace game {

namespace {

std::shared_ptr<HttpClient>& currentClient() {
    static std::shared_ptr<HttpClient> client = std::make_shared<FakeHttpClient>();
    return client;
}

}  // namespace

std::shared_ptr<HttpClient> HttpClient::current() { return currentClient(); }

void HttpClient::setCurrent(std::shared_ptr<HttpClient> client) {
    // Null installs a fresh FakeHttpClient.
    currentClient() = client ? std::move(client) : std::make_shared<FakeHttpClient>();
}

}  // namespace game
