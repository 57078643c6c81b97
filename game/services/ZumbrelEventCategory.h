#pragma once
// An analytics event name from the framework's small vocabulary; so far the ones the services send.
#include <string>

class ZumbrelEventCategory {
public:
    explicit ZumbrelEventCategory(std::string category) : _category(std::move(category)) {}
    virtual ~ZumbrelEventCategory() = default;
    virtual std::string ToString() const { return _category; }

    // The framework's own events.
    struct ZumbrelScripts {
        static const ZumbrelEventCategory& APP_STORE();
        static const ZumbrelEventCategory& ADMOB_TTL();
        static const ZumbrelEventCategory& PERSONALISATION_AUTH_FLOW();
    };

private:
    std::string _category;
};
