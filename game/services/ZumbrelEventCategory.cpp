#include "game/services/ZumbrelEventCategory.h"

const ZumbrelEventCategory& ZumbrelEventCategory::ZumbrelScripts::APP_STORE() {
    static const ZumbrelEventCategory category("app_store");
    return category;
}

const ZumbrelEventCategory& ZumbrelEventCategory::ZumbrelScripts::ADMOB_TTL() {
    static const ZumbrelEventCategory category("admob_ttl");
    return category;
}

const ZumbrelEventCategory& ZumbrelEventCategory::ZumbrelScripts::PERSONALISATION_AUTH_FLOW() {
    static const ZumbrelEventCategory category("personalisation_auth_flow");
    return category;
}
