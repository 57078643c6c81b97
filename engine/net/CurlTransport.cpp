/*
 * Runs HTTP transfers through one libcurl multi handle without blocking the caller. Start sets up
 * an easy handle with its own Active record and queues it, Pump moves the transfers forward, and
 * Finish turns curl's outcome into the fields of the WebTransfer. During Pump curl calls OnBody,
 * which appends to the body and enforces the size cap. Each easy handle and its connect list are
 * released by hand in one of three places: Finish, Cancel or the destructor.
 */
#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <mutex>

namespace Engine {

namespace {

void GlobalInitOnce() {
    // curl's global setup must happen before other curl calls and should not run twice at once, so
    // call_once guards it however many transports are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// State curl points into while a transfer runs. It is held by unique_ptr so that its address stays
// fixed as the map changes, and it shares ownership of the transfer so the body has somewhere to
// go.
struct CurlTransport::Active {
    std::shared_ptr<WebTransfer> transfer;
    curl_slist* connectTo = nullptr;
    size_t cap = 0;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<CurlTransport::Active*>(user);
    size_t bytes = size * count;
    // A chunk that would cross the cap is dropped whole: with a cap of 100 and 90 bytes held, a
    // chunk of 20 is refused and the body stays at 90. The flag lets Finish tell this from other
    // write errors.
    if (active->transfer->body.size() + bytes > active->cap) {
        active->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    active->transfer->body.append(data, bytes);
    return bytes;
}

}  // namespace

CurlTransport::CurlTransport(NetSettings settings) : settings(std::move(settings)) {
    GlobalInitOnce();
    multi = curl_multi_init();
}

CurlTransport::~CurlTransport() {
    for (auto& [easy, a] : active) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
        curl_slist_free_all(a->connectTo);
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi));
}

void CurlTransport::Start(const std::shared_ptr<WebTransfer>& transfer) {
    CURL* easy = curl_easy_init();
    auto a = std::make_unique<Active>();
    a->transfer = transfer;
    a->cap = transfer->maxBytes ? transfer->maxBytes : settings.defaultMaxBytes;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
    // Stops early when the server announces too large a size; OnBody covers bodies whose size is
    // not known beforehand.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(a->cap));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, a.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, a->errorBuffer);
    if (settings.loopbackPort > 0) {
        for (const auto& host : settings.loopbackHosts) {
            // The empty part between the two colons matches any port of the host. Only the
            // connection is redirected; the URL and the name checked in the certificate stay the
            // same.
            std::string rule = host + "::127.0.0.1:" + std::to_string(settings.loopbackPort);
            a->connectTo = curl_slist_append(a->connectTo, rule.c_str());
        }
        // curl does not copy this list, so it must live until the easy handle is cleaned up.
        if (a->connectTo) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, a->connectTo);
    }
    curl_multi_add_handle(static_cast<CURLM*>(multi), easy);
    active[easy] = std::move(a);
}

void CurlTransport::Cancel(const std::shared_ptr<WebTransfer>& transfer) {
    for (auto it = active.begin(); it != active.end(); ++it) {
        if (it->second->transfer != transfer) continue;
        curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(it->first));
        curl_easy_cleanup(static_cast<CURL*>(it->first));
        curl_slist_free_all(it->second->connectTo);
        // The transfer gets no result here, so setting one is up to the caller. Erasing
        // invalidates the iterator, hence the immediate return.
        active.erase(it);
        return;
    }
}

void CurlTransport::Finish(void* easy, int code) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    Active& a = *it->second;
    WebTransfer& t = *a.transfer;
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, &status);
    t.responseCode = status;
    auto result = static_cast<CURLcode>(code);
    // Tested first, because a refused chunk also arrives as a curl error and would otherwise be
    // reported as a connection error.
    if (a.overCap || result == CURLE_FILESIZE_EXCEEDED) {
        t.result = WebResult::DataProcessingError;
        t.error = "Response body is larger than allowed";
        t.body.clear();
    } else if (result != CURLE_OK) {
        t.result = WebResult::ConnectionError;
        t.error = a.errorBuffer[0] ? a.errorBuffer : curl_easy_strerror(result);
        if (result == CURLE_OPERATION_TIMEDOUT) t.error = "Request timeout";
    } else if (status >= 400) {
        t.result = WebResult::ProtocolError;
        t.error = "HTTP/1.1 " + std::to_string(status);
    } else {
        t.result = WebResult::Success;
    }
    t.done = true;
    curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    curl_slist_free_all(a.connectTo);
    // Must come last: it destroys the Active that a refers to, and possibly the transfer behind t.
    active.erase(it);
}

void CurlTransport::Pump() {
    if (active.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi), &queued)) {
        // The handle and result are passed as arguments because the message is no longer valid
        // once Finish removes the handle.
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    }
}

}  // namespace Engine
