#pragma once
// The real transport: one libcurl multi handle pumped on the game thread. Only http and https, redirects
// bounded, TLS peer and host checked, a body cap per transfer.
#include <map>
#include <memory>

#include "engine/net/NetSettings.h"
#include "engine/net/WebTransport.h"

namespace Engine {

class CurlTransport : public WebTransport {
public:
    explicit CurlTransport(NetSettings settings);
    ~CurlTransport() override;
    void Start(const std::shared_ptr<WebTransfer>& transfer) override;
    void Cancel(const std::shared_ptr<WebTransfer>& transfer) override;
    void Pump() override;
    struct Active;

private:
    void Finish(void* easy, int code);
    NetSettings settings;
    void* multi = nullptr;
    std::map<void*, std::unique_ptr<Active>> active;
};

}  // namespace Engine
