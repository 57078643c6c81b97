/*
 * Wraps an event name in a type of its own, so that a function can ask for a category where a bare
 * string would let misspellings through. The shared categories come from static accessors as const
 * references, and ToString() gives the text back.
 */
#pragma once
// An analytics event name from the framework's small vocabulary.
#include <string>

class ZumbrelEventCategory {
public:
    // explicit stops a plain string from turning into a category unnoticed. The text is taken by
    // value and moved, which saves a second copy.
    explicit ZumbrelEventCategory(std::string category) : _category(std::move(category)) {}
    virtual ~ZumbrelEventCategory() = default;
    // Virtual, so a derived category can supply other text; the caller gets its own copy.
    virtual std::string ToString() const { return _category; }

    // Offered to game code.
    static const ZumbrelEventCategory& MESSAGE_PROMPTS();
    static const ZumbrelEventCategory& ITEM_PURCHASED();
    static const ZumbrelEventCategory& ITEM_EQUIPPED();
    static const ZumbrelEventCategory& ITEM_COLLECTED();
    static const ZumbrelEventCategory& MODE_SELECTED();
    static const ZumbrelEventCategory& MISSION_PROMPTED();
    static const ZumbrelEventCategory& MISSION_PROMPT_ACCEPTED();
    static const ZumbrelEventCategory& MISSION_PROMPT_DECLINED();
    static const ZumbrelEventCategory& MISSION_START();
    static const ZumbrelEventCategory& MISSION_COMPLETE();
    static const ZumbrelEventCategory& MISSION_FAILED();
    static const ZumbrelEventCategory& MISSION_FAILED_REASON();
    static const ZumbrelEventCategory& BUTTON_IMPRESSION();
    static const ZumbrelEventCategory& BUTTON_CLICK();
    static const ZumbrelEventCategory& LEVEL_UP();
    static const ZumbrelEventCategory& REFERRAL_SHARE();

    // The framework's own events.
    struct ZumbrelScripts {
        // The struct just groups names: these accessors return the same outer type as those above.
        static const ZumbrelEventCategory& APP_STORE();
        static const ZumbrelEventCategory& ADMOB_TTL();
        static const ZumbrelEventCategory& ADMOB_ERROR();
        static const ZumbrelEventCategory& IAS_CLICK();
        static const ZumbrelEventCategory& LOW_MEMORY_WARNING();
        static const ZumbrelEventCategory& PERSONALISATION_AUTH_FLOW();
    };

private:
    std::string _category;
};
