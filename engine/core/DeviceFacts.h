#pragma once
// Facts about the device a runtime runs on. Core only owns them; engine/device defines what they say
// (DeviceInfo), and callers read them through Runtime::device().
namespace Engine {

class DeviceFacts {
public:
    virtual ~DeviceFacts() = default;
};

}  // namespace Engine
