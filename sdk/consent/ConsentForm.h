#pragma once
// A form the consent platform has loaded: the consent form or the privacy-options form.
namespace Sdk::Consent {

class ConsentForm {
public:
    enum class Kind { Consent, PrivacyOptions };

    ConsentForm(int id, Kind kind) : id(id), kind(kind) {}

    int Id() const { return id; }
    Kind GetKind() const { return kind; }
    // How often it has been put on screen (single-use forms refuse a second time).
    int ShowCount() const { return showCount; }

private:
    friend class ConsentPlatform;
    int id;
    Kind kind;
    int showCount = 0;
};

}  // namespace Sdk::Consent
