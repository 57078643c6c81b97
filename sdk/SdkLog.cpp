/*
 * Stores each record in memory and, when there is a data folder, appends it as one line of JSON to
 * a file. Append does both under one mutex, so the two keep the same order whichever threads call.
 * The file is opened on the first write and moved aside when full. File trouble never stops the
 * records in memory.
 */
#include "sdk/SdkLog.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Sdk {

// The constructing thread is taken as the game thread, and records are labelled by comparing with
// it.
SdkLog::SdkLog(Engine::Runtime& runtime) : runtime(runtime), gameThread(std::this_thread::get_id()) {
    if (runtime.folders().HasDataFolder()) path = runtime.folders().DataFolder() / "sdk.log";
}

Stamp SdkLog::Now() const { return Stamp{runtime.clock().frameCount(), runtime.clock().realtimeSinceStartup()}; }

void SdkLog::Append(const std::string& sdk, const std::string& call, Engine::JsonValue args, const Stamp& stamp) {
    SdkRecord record;
    record.sdk = sdk;
    record.call = call;
    record.args = std::move(args);
    record.stamp = stamp;
    record.thread = std::this_thread::get_id();
    record.onGameThread = record.thread == gameThread;

    Engine::JsonValue line = Engine::JsonValue::object();
    line["sdk"] = record.sdk;
    line["call"] = record.call;
    if (!record.args.is_null()) line["args"] = record.args;
    line["frame"] = record.stamp.frame;
    line["time"] = record.stamp.time;
    line["thread"] = record.onGameThread ? "game" : "worker";
    // The text is made before the lock, to hold it briefly, and before the record is moved away.
    std::string text = Engine::Json::Dump(line);

    std::lock_guard lock(mutex);
    records.push_back(std::move(record));
    // One failed open turns file writing off for good, so the error is logged once.
    if (path.empty() || openFailed) return;
    if (!file.is_open() && !OpenFile()) return;
    // Rolls over before the line that would pass the limit, also when an earlier run left the file full.
    if (fileSize > 0 && fileSize + text.size() + 1 > sizeLimit) {
        // Closed first, since some platforms refuse to rename an open file. At the default limit
        // of 262144, a file of 262100 bytes and a 60-byte line plus newline make 262161, so it
        // rolls.
        file.close();
        std::error_code ec;
        std::filesystem::rename(path, PreviousFilePath(), ec);
        if (ec) {
            Engine::Log::Warning("Cannot roll the SDK log over, so it grows on: " + ec.message());
            // Lifting the limit stops the rename from being tried again on every line.
            sizeLimit = UINTMAX_MAX;
        }
        if (!OpenFile()) return;
    }
    // Flushed per line so a killed run keeps what it did.
    file << text << '\n' << std::flush;
    fileSize += text.size() + 1;
}

// Call with the mutex held. It appends, so the size starts from what the file already holds.
bool SdkLog::OpenFile() {
    std::error_code ec;
    fileSize = std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    if (ec) fileSize = 0;
    file.open(path, std::ios::app);
    if (file) return true;
    openFailed = true;
    Engine::Log::Error("Cannot write the SDK log " + path.string());
    return false;
}

void SdkLog::SetSizeLimit(uintmax_t bytes) {
    std::lock_guard lock(mutex);
    sizeLimit = bytes;
}

// Appends to the name itself, giving sdk.log.1 beside sdk.log.
std::filesystem::path SdkLog::PreviousFilePath() const {
    std::filesystem::path previous = path;
    previous += ".1";
    return previous;
}

// Returns a copy, so the caller can read it while other threads append.
std::vector<SdkRecord> SdkLog::Records() const {
    std::lock_guard lock(mutex);
    return records;
}

std::vector<std::string> SdkLog::Calls(const std::string& sdk) const {
    std::lock_guard lock(mutex);
    std::vector<std::string> calls;
    for (const auto& r : records)
        if (r.sdk == sdk) calls.push_back(r.call);
    return calls;
}

// Empties only the records in memory; the file stays as it is.
void SdkLog::Clear() {
    std::lock_guard lock(mutex);
    records.clear();
}

}  // namespace Sdk
