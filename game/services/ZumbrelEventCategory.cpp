/*
 * Defines the accessors of a fixed set of event categories through one macro. An accessor holds
 * its category in a function-local static, so repeated calls return a reference to the same
 * object. Building it on first call also means that code running during static initialisation in
 * another source file can use it.
 */
#include "game/services/ZumbrelEventCategory.h"

// Each made once, on first use, with its text.
#define AERO_CATEGORY(holder, name, text)              \
    const ZumbrelEventCategory& holder::name() {       \
        static const ZumbrelEventCategory category(text); \
        return category;                                \
    }

// The holder argument names the class that declares the function, so the nested group passes
// ZumbrelEventCategory::ZumbrelScripts. This entry defines
// ZumbrelEventCategory::MESSAGE_PROMPTS(), whose ToString() gives "message_prompts". A new
// category takes an entry here and a matching declaration in the header.
AERO_CATEGORY(ZumbrelEventCategory, MESSAGE_PROMPTS, "message_prompts")
AERO_CATEGORY(ZumbrelEventCategory, ITEM_PURCHASED, "item_purchased")
AERO_CATEGORY(ZumbrelEventCategory, ITEM_EQUIPPED, "item_equipped")
AERO_CATEGORY(ZumbrelEventCategory, ITEM_COLLECTED, "item_collected")
AERO_CATEGORY(ZumbrelEventCategory, MODE_SELECTED, "mode_selected")
AERO_CATEGORY(ZumbrelEventCategory, MISSION_PROMPTED, "mission_prompted")
AERO_CATEGORY(ZumbrelEventCategory, MISSION_PROMPT_ACCEPTED, "mission_prompt_accepted")
AERO_CATEGORY(ZumbrelEventCategory, MISSION_PROMPT_DECLINED, "mission_prompt_declined")
AERO_CATEGORY(ZumbrelEventCategory, MISSION_START, "mission_start")
AERO_CATEGORY(ZumbrelEventCategory, MISSION_COMPLETE, "mission_complete")
AERO_CATEGORY(ZumbrelEventCategory, MISSION_FAILED, "mission_failed")
AERO_CATEGORY(ZumbrelEventCategory, MISSION_FAILED_REASON, "mission_failed_reason")
AERO_CATEGORY(ZumbrelEventCategory, BUTTON_IMPRESSION, "button_impression")
AERO_CATEGORY(ZumbrelEventCategory, BUTTON_CLICK, "button_click")
AERO_CATEGORY(ZumbrelEventCategory, LEVEL_UP, "level_up")
AERO_CATEGORY(ZumbrelEventCategory, REFERRAL_SHARE, "referral_share")
AERO_CATEGORY(ZumbrelEventCategory::ZumbrelScripts, APP_STORE, "app_store")
AERO_CATEGORY(ZumbrelEventCategory::ZumbrelScripts, ADMOB_TTL, "admob_ttl")
AERO_CATEGORY(ZumbrelEventCategory::ZumbrelScripts, ADMOB_ERROR, "admob_error")
AERO_CATEGORY(ZumbrelEventCategory::ZumbrelScripts, IAS_CLICK, "ias_click")
AERO_CATEGORY(ZumbrelEventCategory::ZumbrelScripts, LOW_MEMORY_WARNING, "low_memory_warning")
AERO_CATEGORY(ZumbrelEventCategory::ZumbrelScripts, PERSONALISATION_AUTH_FLOW, "personalisation_auth_flow")
