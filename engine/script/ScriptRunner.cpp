/*
 * Parses a line-based script into commands up front, then plays them against a running game by
 * feeding input, reading objects and waiting on conditions. LoadText checks verbs, argument
 * counts, keys and type names, so a malformed line stops the load with its file name and line
 * number. Each Tick then stands for one frame: it runs commands in order until one waits, fails or
 * ends the script, and Run keeps a command's progress inside the command itself. Log checks read
 * from a sink attached for the runner's whole life. A restart swaps the runtime through Rebind
 * while the place in the script stays.
 */
#include "engine/script/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/KeyboardPrompt.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"

namespace Engine {

// Every log line written while the script runs, for log waits and checks.
class ScriptRunner::LogTap : public LogSink {
public:
    // The lock covers a line logged on one thread while another searches the list. Lines are kept
    // from the runner's construction on and are not dropped between commands, so a log wait can be
    // met by a line written before the wait began.
    void Write(const LogRecord& record) override {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(record.text);
    }
    // A plain, case-sensitive substring search over all lines so far; the fragment may sit
    // anywhere in a line.
    bool Seen(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

private:
    std::mutex mutex;
    std::vector<std::string> lines;
};

// One flat record serves every kind of command, and the kind decides which fields count. Several
// fields are shared: text holds a text to compare, a text to type, a settings key or the path of a
// second object, and number holds seconds, a slider value, a distance or degrees.
struct ScriptRunner::Command {
    enum class Kind {
        WaitFrames, WaitSeconds, WaitRealtime, WaitActive, WaitInactive, WaitText, WaitLog, WaitField, WaitQuit, WaitKeyboard,
        Click, TapWidget, TapPoint, SetSlider, SetToggle, SetField,
        KeyDown, KeyUp, KeyPress, Type, TouchDown, TouchMove, TouchUp, TouchCancel, Swipe,
        MouseMove, MouseDown, MouseUp, Tilt, Reachability, Teleport,
        CheckText, CheckActive, CheckInactive, CheckField, CheckLog, CheckNoLog, CheckSdkLog, CheckNoSdkLog, CheckSaved, CheckStored, CheckNoStored, CheckPosition, CheckHeading, CheckKeyboard,
        Steer, Call, Restart, Log, End,
    };
    Kind kind = Kind::End;
    int line = 0;
    std::string source;

    std::string path, text, typeName, fieldName;
    JsonValue expected;
    std::vector<JsonValue> args;
    double number = 0;
    double tolerance = 0;
    // -1 means the script gave no limit. Run then uses the default frame limit, or for timed waits
    // one worked out from the seconds. An explicit 0 is a real limit: the condition is tested
    // once.
    int limit = -1;
    int finger = 0;
    int button = 0;
    int count = 0;
    Vector2 point, offset, to;
    bool onWidget = false;
    bool relative = false;
    bool hasPoint = false;
    Vector3 vector;
    KeyCode key = KeyCode::None;
    NetworkReachability reachability = NetworkReachability::Wifi;
    bool flag = false;

    // Run state.
    bool started = false;
    Vector3 lastPosition;
    bool hasLastPosition = false;
    // Steering keys held now: left, right, push, pull.
    bool held[4] = {false, false, false, false};
    // Frames this command has waited so far; it is compared with the limit and named in the
    // failure message.
    int waited = 0;
    // Progress of a swipe: 0 before the finger goes down, 1 to count for the moves, count + 1 for
    // the lift.
    int step = 0;
    double startTime = 0;
    Vector2 from;
};

namespace {

// The quoted flag survives tokenizing because ToValue needs it: 12 is a number, while "12" in
// quotes stays a string.
struct Token {
    std::string text;
    bool quoted = false;
};

// Words, "quoted strings" (with \" and \\), and [bracketed lists] and {objects} as one token; '#' outside quotes starts a comment.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // The # counts only where a token would start. Inside a bare word, as in a#b, it is an
        // ordinary character.
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash takes the next character literally, except that \n becomes a line
                // break. A backslash at the very end of the line has nothing to escape and is kept
                // as text, after which the missing quote is reported.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    t.text += e == 'n' ? '\n' : e;
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += d;
                }
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
        } else if (c == '[' || c == '{') {
            // The token is copied raw, quotes included, because it is parsed as JSON later.
            // Brackets inside a quoted part are not counted. For [1, [2, 3]] the depth runs 1, 2,
            // 1, 0 and the token ends at the last bracket, so its spaces do not split it.
            int depth = 0;
            bool quoted = false;
            while (i < line.size()) {
                char d = line[i++];
                t.text += d;
                if (d == '"') quoted = !quoted;
                if (quoted) continue;
                if (d == '[' || d == '{') ++depth;
                if ((d == ']' || d == '}') && --depth == 0) break;
            }
            // Also reached when a quote inside the list is left open, since the closing bracket is
            // then never counted.
            if (depth != 0) {
                error = std::string("a '") + c + "' is not closed";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The whole word must be a number: 1e3 passes, while 5px stops before the end and is refused.
// strtod also accepts inf and nan, which the finite test turns away. The output may have been
// written even when the result is false.
bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(out);
}

// Reads through a double, so 3.0 and 1e2 count as 3 and 100, while 2.5 and -1 are refused. The 1e9
// ceiling keeps the cast inside the range of a 32-bit int.
bool ToCount(const std::string& s, int& out) {
    double d = 0;
    if (!ToNumber(s, d) || d < 0 || d != std::floor(d) || d > 1e9) return false;
    out = static_cast<int>(d);
    return true;
}

// Like ToCount but with negative numbers allowed; finger ids are read this way.
bool ToInt(const std::string& s, int& out) {
    double d = 0;
    if (!ToNumber(s, d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
    out = static_cast<int>(d);
    return true;
}

// An unquoted word is tried as JSON first, so true becomes a boolean, 12 a number and [1, 2] an
// array. A word that does not parse, such as hello, becomes a string, which spares simple texts
// their quotes.
JsonValue ToValue(const Token& t) {
    if (t.quoted) return t.text;
    JsonValue parsed = JsonValue::parse(t.text, nullptr, false);
    if (parsed.is_discarded()) return t.text;
    return parsed;
}

// Takes exactly three JSON numbers, as in [1, 2.5, -3]. The finite test comes after the narrowing
// to float, because a number can fit a double and still be too large for a float.
bool ToVector(const std::string& s, Vector3& out) {
    JsonValue v = JsonValue::parse(s, nullptr, false);
    if (v.is_discarded() || !v.is_array() || v.size() != 3) return false;
    for (const JsonValue& e : v)
        if (!e.is_number()) return false;
    out = Vector3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return out.IsFinite();
}

// A constant argument of a called operation: whole numbers as int, other numbers as float.
EventArg ToArg(const JsonValue& v) {
    if (v.is_boolean()) return v.get<bool>();
    // The integer test has to come before the general number test, which integers pass as well: 3
    // goes out as an int and 3.0 as a float. Null, arrays and objects fall through to an empty
    // argument.
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number()) return v.get<float>();
    if (v.is_string()) return v.get<std::string>();
    return EventArg();
}

// Compares JSON values loosely enough for floats that were stored and read back. The tolerance is
// 1e-4 up to a magnitude of 1 and grows with the expected value beyond it: for an expected 2000 a
// difference of 0.2 still matches. Arrays must agree in length and order, and the same rules apply
// to their elements and to object members.
bool Matches(const JsonValue& actual, const JsonValue& expected) {
    if (actual.is_number() && expected.is_number()) {
        double a = actual.get<double>(), b = expected.get<double>();
        return std::fabs(a - b) <= 1e-4 * std::fmax(1.0, std::fabs(b));
    }
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) return false;
        for (size_t i = 0; i < actual.size(); ++i)
            if (!Matches(actual[i], expected[i])) return false;
        return true;
    }
    if (actual.is_object() && expected.is_object()) {
        // Equal sizes together with every expected key being present mean that neither side has an
        // extra member.
        if (actual.size() != expected.size()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (!actual.contains(it.key()) || !Matches(actual[it.key()], it.value())) return false;
        return true;
    }
    // An unquoted 12 in the script was parsed as a number, yet the field may hold the string 12.
    // Writing the expected value back as JSON text lets the two match.
    if (actual.is_string() && !expected.is_string()) return actual.get<std::string>() == expected.dump();
    if (actual.is_string() && expected.is_string()) return actual.get<std::string>() == expected.get<std::string>();
    // What remains is compared strictly, so true does not match 1.
    return actual == expected;
}

std::string Show(const JsonValue& v) { return v.is_string() ? "\"" + v.get<std::string>() + "\"" : v.dump(); }

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// The tap is attached here and not in LoadText, so lines logged before the first Tick can be found
// too. The destructor has to detach the same tap.
ScriptRunner::ScriptRunner(Runtime& runtime) : runtime(&runtime), tap(std::make_shared<LogTap>()) { Log::AddSink(tap); }

ScriptRunner::~ScriptRunner() { Log::RemoveSink(tap); }

// The command index, the state and the collected log lines stay, so the script goes on with the
// command after the restart. The tracked fingers are dropped because the new runtime's input has
// not seen them go down. The runner does not own either runtime; the caller keeps the new one
// alive while the script runs.
void ScriptRunner::Rebind(Runtime& next) {
    runtime = &next;
    restartRequested = false;
    fingersDown.clear();
}

bool ScriptRunner::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the script";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The path doubles as the script's name: messages begin with it, and a relative seed path is
    // resolved beside it.
    return LoadText(buffer.str(), path, error);
}

// Parses every line before any command runs. The first bad line ends the load with a false result,
// but the commands read before it stay and the state is already Running, so the caller must not go
// on to Tick after a failure. Blank lines and comments add no command but still count as lines,
// which keeps the numbers in messages true to the file.
bool ScriptRunner::LoadText(const std::string& text, const std::string& name, std::string& error) {
    fileName = name;
    seedPath.clear();
    restartRequested = false;
    commands.clear();
    pc = 0;
    state = State::Running;
    message.clear();
    frames = 0;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    using K = Command::Kind;
    while (std::getline(lines, raw)) {
        ++lineNo;
        // getline leaves the carriage return of a Windows line ending in place, where it would
        // otherwise end up inside the line's source text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::vector<Token> tk;
        std::string why;
        // Always returns false, so a single return statement both fills in the error and ends the
        // load.
        auto bad = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        // A seed line looks like a comment, so the tokenizer skips it afterwards. It counts only
        // at the very start of a line and before the first command; of several, the last wins. For
        // a script tests/a.txt, the seed data/b becomes tests/data/b, while an absolute path is
        // kept as it is.
        if (raw.rfind("# seed: ", 0) == 0 && commands.empty()) {
            std::filesystem::path seed = raw.substr(8);
            seedPath = seed.is_absolute() ? seed.string() : (std::filesystem::path(name).parent_path() / seed).string();
        }
        if (!Tokenize(raw, tk, why)) return bad(why);
        if (tk.empty()) continue;
        Command c;
        c.line = lineNo;
        // The line has at least one token here, so the search finds a character.
        size_t first = raw.find_first_not_of(" \t");
        c.source = raw.substr(first);
        // Cuts a trailing comment from the copy shown in messages: click A/B # go is reported as
        // click A/B. A quote before the # leaves the text whole, since the # might belong to a
        // quoted string. With no quote at all, find returns npos, which is greater than the
        // position of the #. The tokens are not touched.
        if (auto hash = c.source.find(" #"); hash != std::string::npos && c.source.find('"') > hash) c.source.resize(hash);
        const std::string& verb = tk[0].text;
        // A missing word reads as an empty string, so the branches below can look at any position
        // before they check the count. Empty text also fails the number readers, which is how a
        // missing number is caught. The string is static because a reference to it is returned.
        auto arg = [&](size_t i) -> const std::string& {
            static const std::string none;
            return i < tk.size() ? tk[i].text : none;
        };
        auto argc = [&] { return tk.size(); };
        // An optional frame limit at position i.
        auto limitAt = [&](size_t i) {
            // No word at this position is fine and leaves the limit at -1. Any word after the
            // limit is refused, so this also serves as the check for surplus words in the forms
            // that take a limit.
            if (argc() <= i) return true;
            if (argc() > i + 1) return false;
            return ToCount(arg(i), c.limit);
        };
        auto pointAt = [&](size_t i, Vector2& p) {
            double x, y;
            if (!ToNumber(arg(i), x) || !ToNumber(arg(i + 1), y)) return false;
            p = Vector2{static_cast<float>(x), static_cast<float>(y)};
            return true;
        };
        // Reads four words: path, type, field and value. The value comes from the token itself,
        // not from arg, to keep its quoted flag. Only the type is checked here; the field name is
        // looked up on the component found when the command runs.
        auto fieldAt = [&](size_t i) {
            if (argc() < i + 4) return false;
            c.path = arg(i);
            c.typeName = arg(i + 1);
            c.fieldName = arg(i + 2);
            c.expected = ToValue(tk[i + 3]);
            return TypeRegistry::Global().Find(c.typeName) != nullptr;
        };
        // The key has to be the last word, so anything after it makes the command fail as well.
        auto keyAt = [&](size_t i) {
            auto k = KeyCodeFromName(arg(i));
            if (!k) return false;
            c.key = *k;
            return argc() == i + 1;
        };

        if (verb == "wait") {
            const std::string& what = arg(1);
            if (what == "frames") {
                c.kind = K::WaitFrames;
                if (argc() != 3 || !ToCount(arg(2), c.count)) return bad("usage: wait frames N");
            } else if (what == "seconds" || what == "realtime") {
                c.kind = what == "seconds" ? K::WaitSeconds : K::WaitRealtime;
                if (argc() < 3 || !ToNumber(arg(2), c.number) || c.number < 0 || !limitAt(3))
                    return bad("usage: wait " + what + " SECONDS [FRAMES]");
            } else if (what == "active" || what == "inactive") {
                c.kind = what == "active" ? K::WaitActive : K::WaitInactive;
                c.path = arg(2);
                if (argc() < 3 || !limitAt(3)) return bad("usage: wait " + what + " PATH [FRAMES]");
            } else if (what == "text") {
                c.kind = K::WaitText;
                c.path = arg(2);
                c.text = arg(3);
                if (argc() < 4 || !limitAt(4)) return bad("usage: wait text PATH TEXT [FRAMES]");
            } else if (what == "log") {
                c.kind = K::WaitLog;
                c.text = arg(2);
                if (argc() < 3 || !limitAt(3)) return bad("usage: wait log TEXT [FRAMES]");
            } else if (what == "quit") {
                c.kind = K::WaitQuit;
                if (!limitAt(2)) return bad("usage: wait quit [FRAMES]");
            } else if (what == "field") {
                c.kind = K::WaitField;
                // Path, type, field and value take positions 2 to 5, which puts the limit at 6.
                // fieldAt fails both for too few words and for an unknown type, so the message
                // looks the type up again to tell the two apart.
                if (!fieldAt(2) || !limitAt(6))
                    return bad(argc() >= 4 && TypeRegistry::Global().Find(arg(3)) == nullptr
                                   ? "unknown type '" + arg(3) + "'"
                                   : "usage: wait field PATH TYPE FIELD VALUE [FRAMES]");
            } else if (what == "keyboard") {
                c.kind = K::WaitKeyboard;
                c.flag = arg(2) == "open";
                if ((arg(2) != "open" && arg(2) != "closed") || !limitAt(3))
                    return bad("usage: wait keyboard open|closed [FRAMES]");
            } else {
                return bad("unknown wait '" + what + "' (frames, seconds, realtime, active, inactive, text, log, field, keyboard)");
            }
        } else if (verb == "click") {
            c.kind = K::Click;
            c.path = arg(1);
            if (argc() != 2) return bad("usage: click PATH");
        } else if (verb == "tap") {
            // The number of words picks the form: one argument is a widget's path, two are screen
            // coordinates. A path with spaces therefore needs quotes.
            if (argc() == 2) {
                c.kind = K::TapWidget;
                c.path = arg(1);
            } else if (argc() == 3 && pointAt(1, c.point)) {
                c.kind = K::TapPoint;
            } else {
                return bad("usage: tap PATH | tap X Y");
            }
        } else if (verb == "set") {
            const std::string& what = arg(1);
            if (what == "slider") {
                c.kind = K::SetSlider;
                c.path = arg(2);
                if (argc() != 4 || !ToNumber(arg(3), c.number)) return bad("usage: set slider PATH VALUE");
            } else if (what == "toggle") {
                c.kind = K::SetToggle;
                c.path = arg(2);
                const std::string& v = arg(3);
                if (argc() != 4 || (v != "on" && v != "off" && v != "true" && v != "false"))
                    return bad("usage: set toggle PATH on|off");
                c.flag = v == "on" || v == "true";
            } else if (what == "field") {
                c.kind = K::SetField;
                if (argc() != 6 || !fieldAt(2))
                    return bad(argc() >= 4 && TypeRegistry::Global().Find(arg(3)) == nullptr
                                   ? "unknown type '" + arg(3) + "'"
                                   : "usage: set field PATH TYPE FIELD VALUE");
            } else {
                return bad("unknown set '" + what + "' (slider, toggle, field)");
            }
        } else if (verb == "key") {
            const std::string& what = arg(1);
            // End stands for an unknown word here, since none of the key commands has that kind.
            c.kind = what == "down" ? K::KeyDown : what == "up" ? K::KeyUp : what == "press" ? K::KeyPress : K::End;
            if (c.kind == K::End) return bad("usage: key down|up|press KEY");
            if (!keyAt(2)) return bad("unknown key '" + arg(2) + "'");
        } else if (verb == "type") {
            c.kind = K::Type;
            c.text = arg(1);
            if (argc() != 2) return bad("usage: type TEXT");
        } else if (verb == "touch") {
            const std::string& what = arg(1);
            // The finger id sits in the same place in every touch form, so it is read once before
            // the forms part ways.
            if (!ToInt(arg(2), c.finger)) return bad("usage: touch down|move|up|cancel FINGER ...");
            if (what == "down" || what == "move") {
                c.kind = what == "down" ? K::TouchDown : K::TouchMove;
                if (arg(3) == "on") {
                    c.onWidget = true;
                    c.path = arg(4);
                    // The offset is optional but comes as a pair: five words mean the widget's
                    // centre, seven add DX and DY, and six are refused.
                    if (argc() == 7) {
                        if (!pointAt(5, c.offset)) return bad("usage: touch " + what + " FINGER on PATH [DX DY]");
                    } else if (argc() != 5) {
                        return bad("usage: touch " + what + " FINGER on PATH [DX DY]");
                    }
                } else if (arg(3) == "by" && what == "move") {
                    // Only the offset can be stored now. The point it is added to is the finger's
                    // last tracked position, which is known when the command runs.
                    c.relative = true;
                    if (argc() != 6 || !pointAt(4, c.offset)) return bad("usage: touch move FINGER by DX DY");
                } else if (argc() != 5 || !pointAt(3, c.point)) {
                    return bad("usage: touch " + what + " FINGER X Y | FINGER on PATH [DX DY]");
                }
            } else if (what == "up") {
                c.kind = K::TouchUp;
                if (argc() == 5) {
                    if (!pointAt(3, c.point)) return bad("usage: touch up FINGER [X Y]");
                    c.hasPoint = true;
                } else if (argc() != 3) {
                    return bad("usage: touch up FINGER [X Y]");
                }
            } else if (what == "cancel") {
                c.kind = K::TouchCancel;
                if (argc() != 3) return bad("usage: touch cancel FINGER");
            } else {
                return bad("unknown touch '" + what + "' (down, move, up, cancel)");
            }
        } else if (verb == "swipe") {
            c.kind = K::Swipe;
            if (!ToInt(arg(1), c.finger)) return bad("usage: swipe FINGER X1 Y1 X2 Y2 FRAMES | FINGER on PATH DX DY FRAMES");
            if (arg(2) == "on") {
                c.onWidget = true;
                c.path = arg(3);
                // A count of 0 is refused because the swipe would then lift the finger without
                // ever moving it.
                if (argc() != 7 || !pointAt(4, c.offset) || !ToCount(arg(6), c.count) || c.count == 0)
                    return bad("usage: swipe FINGER on PATH DX DY FRAMES");
            } else if (argc() != 7 || !pointAt(2, c.point) || !pointAt(4, c.to) || !ToCount(arg(6), c.count) || c.count == 0) {
                return bad("usage: swipe FINGER X1 Y1 X2 Y2 FRAMES");
            }
        } else if (verb == "mouse") {
            const std::string& what = arg(1);
            if (what == "move") {
                c.kind = K::MouseMove;
                if (argc() != 4 || !pointAt(2, c.point)) return bad("usage: mouse move X Y");
            } else if (what == "down" || what == "up") {
                c.kind = what == "down" ? K::MouseDown : K::MouseUp;
                if (argc() == 3) {
                    // Without a button word the field keeps its default of 0.
                    if (!ToCount(arg(2), c.button) || c.button > 2) return bad("mouse buttons are 0, 1 and 2");
                } else if (argc() != 2) {
                    return bad("usage: mouse " + what + " [BUTTON]");
                }
            } else {
                return bad("unknown mouse '" + what + "' (move, down, up)");
            }
        } else if (verb == "tilt") {
            c.kind = K::Tilt;
            double x, y, z;
            if (argc() != 4 || !ToNumber(arg(1), x) || !ToNumber(arg(2), y) || !ToNumber(arg(3), z))
                return bad("usage: tilt X Y Z (in g)");
            c.vector = Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        } else if (verb == "teleport") {
            c.kind = K::Teleport;
            c.path = arg(1);
            // The vector is the last word in both forms, at position 2 or 3, so one read serves
            // both. A bracketed list is one token even with spaces in it, which is what makes
            // counting words work here.
            c.relative = argc() == 4 && arg(2) == "by";
            if (!(argc() == 3 || c.relative) || !ToVector(arg(argc() - 1), c.vector))
                return bad("usage: teleport PATH [X, Y, Z] | teleport PATH by [DX, DY, DZ]");
        } else if (verb == "reachability") {
            c.kind = K::Reachability;
            auto r = argc() == 2 ? DeviceProfile::ReachabilityFromName(arg(1)) : std::nullopt;
            if (!r) return bad("usage: reachability wifi|carrier|none");
            c.reachability = *r;
        } else if (verb == "check") {
            const std::string& what = arg(1);
            if (what == "text") {
                c.kind = K::CheckText;
                c.path = arg(2);
                c.text = arg(3);
                if (argc() != 4) return bad("usage: check text PATH TEXT");
            } else if (what == "active" || what == "inactive") {
                c.kind = what == "active" ? K::CheckActive : K::CheckInactive;
                c.path = arg(2);
                if (argc() != 3) return bad("usage: check " + what + " PATH");
            } else if (what == "field") {
                c.kind = K::CheckField;
                if (argc() != 6 || !fieldAt(2))
                    return bad(argc() >= 4 && TypeRegistry::Global().Find(arg(3)) == nullptr
                                   ? "unknown type '" + arg(3) + "'"
                                   : "usage: check field PATH TYPE FIELD VALUE");
            } else if (what == "saved") {
                c.kind = K::CheckSaved;
                if (argc() != 4) return bad("usage: check saved MEMBER VALUE");
                c.fieldName = arg(2);
                c.expected = ToValue(tk[3]);
            } else if (what == "stored" || what == "nostored") {
                c.kind = what == "stored" ? K::CheckStored : K::CheckNoStored;
                c.text = arg(2);
                if (argc() != 3) return bad("usage: check " + what + " KEY");
            } else if (what == "position") {
                c.kind = K::CheckPosition;
                double tolerance = 0;
                // The relative form adds two words, from and a path. The path goes into text, and
                // an empty text later means that the point is taken as it stands.
                const bool relative = argc() == 7 && arg(5) == "from";
                if ((argc() != 5 && !relative) || !ToVector(arg(3), c.vector) || !ToNumber(arg(4), tolerance) || tolerance < 0)
                    return bad("usage: check position PATH [X, Y, Z] TOLERANCE [from PATH]");
                c.path = arg(2);
                c.number = tolerance;
                if (relative) c.text = arg(6);
            } else if (what == "heading") {
                c.kind = K::CheckHeading;
                if (argc() != 6 || !ToNumber(arg(4), c.number) || !ToNumber(arg(5), c.tolerance) || c.tolerance < 0)
                    return bad("usage: check heading PATH TARGET DEGREES TOLERANCE");
                c.path = arg(2);
                c.text = arg(3);
            } else if (what == "log" || what == "nolog") {
                c.kind = what == "log" ? K::CheckLog : K::CheckNoLog;
                c.text = arg(2);
                if (argc() != 3) return bad("usage: check " + what + " TEXT");
            } else if (what == "sdklog" || what == "nosdklog") {
                c.kind = what == "sdklog" ? K::CheckSdkLog : K::CheckNoSdkLog;
                c.text = arg(2);
                if (argc() != 3) return bad("usage: check " + what + " TEXT");
            } else if (what == "keyboard") {
                c.kind = K::CheckKeyboard;
                c.flag = arg(2) == "open";
                if (argc() != 3 || (arg(2) != "open" && arg(2) != "closed")) return bad("usage: check keyboard open|closed");
            } else {
                return bad("unknown check '" + what +
                           "' (text, active, inactive, field, saved, stored, nostored, position, heading, log, nolog, sdklog, nosdklog, keyboard)");
            }
        } else if (verb == "log") {
            c.kind = K::Log;
            c.text = arg(1);
            if (argc() != 2) return bad("usage: log TEXT");
        } else if (verb == "call") {
            c.kind = K::Call;
            if (argc() < 4 || argc() > 6) return bad("usage: call PATH TYPE OPERATION [ARG...]");
            c.path = arg(1);
            c.typeName = arg(2);
            c.fieldName = arg(3);
            // Unlike a field name, the operation and its number of arguments are checked at load,
            // so a wrong call is reported before the game has run a frame. The values themselves
            // are converted when the command runs.
            const TypeInfo* info = TypeRegistry::Global().Find(c.typeName);
            if (info == nullptr) return bad("unknown type '" + c.typeName + "'");
            const OperationInfo* op = info->FindOperation(c.fieldName);
            if (op == nullptr) return bad(c.typeName + " has no operation '" + c.fieldName + "'");
            for (size_t i = 4; i < argc(); ++i) c.args.push_back(ToValue(tk[i]));
            if (static_cast<int>(c.args.size()) != op->arity)
                return bad(c.typeName + "." + c.fieldName + " takes " + std::to_string(op->arity) + " argument(s)");
        } else if (verb == "steer") {
            c.kind = K::Steer;
            c.path = arg(1);
            c.text = arg(3);
            // Reach and limit are read by position, so giving a frame limit requires giving the
            // reach too: in steer A toward B 30 600 the limit is 600. Without either, the object
            // has to come within 30.
            c.number = 30;
            if (argc() < 4 || arg(2) != "toward" || (argc() > 4 && !ToNumber(arg(4), c.number)) || c.number <= 0 ||
                !limitAt(5))
                return bad("usage: steer PATH toward TARGET [WITHIN] [FRAMES]");
        } else if (verb == "restart") {
            c.kind = K::Restart;
            if (argc() != 1) return bad("usage: restart");
        } else if (verb == "end") {
            c.kind = K::End;
            if (argc() != 1) return bad("usage: end");
        } else {
            return bad("unknown command '" + verb + "'");
        }
        commands.push_back(std::move(c));
    }
    return true;
}

// Returns 0 when no command is current. Script lines are counted from 1, so 0 cannot be mistaken
// for one.
int ScriptRunner::currentLine() const {
    if (state != State::Running || pc >= commands.size()) return 0;
    return commands[pc].line;
}

// Empty parts are dropped, so /A//B/ means the same as A/B, and a path with no parts gives null.
// The first part is matched against objects without a parent, and each further part is looked up
// below the object found so far. The root is settled before its children are looked at: with two
// roots of the same name, the rest of the path is tried under one of them only.
GameObject* ScriptRunner::FindByPath(Runtime& rt, const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char ch : path) {
        if (ch == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += ch;
        }
    }
    if (!part.empty()) parts.push_back(part);
    if (parts.empty()) return nullptr;
    GameObject* root = nullptr;
    rt.ForEachObject(true, [&](GameObject* go) {
        if (go->ParentObject() == nullptr && go->GetName() == parts[0]) root = go;
        return root == nullptr;
    });
    GameObject* at = root;
    for (size_t i = 1; at != nullptr && i < parts.size(); ++i) {
        Transform* child = at->transform()->Find(parts[i]);
        at = child != nullptr ? child->gameObject() : nullptr;
    }
    return at;
}

// Ends the script with a message such as a.txt:12: click A/B: no object at "A/B". It sets the
// state but cannot stop the command it is called from, so the caller still has to return
// Step::Fail. The message goes to the log as well.
bool ScriptRunner::Fail(const Command& c, const std::string& why) {
    state = State::Failed;
    message = fileName + ":" + std::to_string(c.line) + ": " + c.source + ": " + why;
    Log::Error("script " + message);
    return false;
}

// An object without a RectTransform gives a default point instead of a failure.
Vector2 ScriptRunner::WidgetPoint(GameObject* go) const {
    auto* r = go->GetComponent<RectTransform>();
    return r != nullptr ? r->ScreenRect().center() : Vector2{};
}

// Picks the lowest id that the script does not hold down: with 0 and 2 down it returns 1. The list
// of fingers is finite, so the loop ends.
int ScriptRunner::FreeFinger() const {
    for (int f = 0;; ++f) {
        bool used = false;
        for (auto& [id, p] : fingersDown) used = used || id == f;
        if (!used) return f;
    }
}

// Removes the old entry before adding the new one, which keeps at most one position per finger.
// That position is what a relative move starts from, so each command that leaves a finger down has
// to report here.
void ScriptRunner::TrackFinger(int finger, bool down, Vector2 position) {
    std::erase_if(fingersDown, [&](const auto& p) { return p.first == finger; });
    if (down) fingersDown.emplace_back(finger, position);
}

// The arrow keys as a pilot on the stick: bank toward the target's bearing, climb or sink along the line to it.
// Each axis is held for a share of every eight frames that grows with its error, so the ramped keys act like a
// partly deflected stick; the keys are let go when the object comes within reach or the wait runs out.
ScriptRunner::Step ScriptRunner::Steer(Command& c, int limit) {
    InputState& input = runtime->System<InputState>();
    static constexpr KeyCode keys[4] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};
    // Sends an event only when the key's state changes, so a key held over several frames goes
    // down once. The held flags live in the command because they have to outlast this call.
    auto hold = [&](int k, bool on) {
        if (c.held[k] == on) return;
        c.held[k] = on;
        if (on) input.KeyDown(keys[k]);
        else input.KeyUp(keys[k]);
    };
    // Each way out of the steering goes through this. Without it a held arrow key would stay down
    // for the commands that follow.
    auto releaseAll = [&] {
        for (int k = 0; k < 4; ++k) hold(k, false);
    };
    GameObject* go = FindByPath(*runtime, c.path);
    GameObject* target = FindByPath(*runtime, c.text);
    if (go == nullptr || target == nullptr) {
        releaseAll();
        Fail(c, "no object at " + Quote(go == nullptr ? c.path : c.text));
        return Step::Fail;
    }
    const Transform* t = go->transform();
    const Vector3 at = t->position();
    const Vector3 to = target->transform()->position() - at;
    // Tested before the limit, so arriving on the last permitted frame still counts.
    if (to.Magnitude() <= c.number) {
        releaseAll();
        return Step::Done;
    }
    if (c.waited >= limit) {
        releaseAll();
        std::ostringstream where;
        where << "still " << to.Magnitude() << " from " << Quote(c.text) << " after " << c.waited << " frames";
        Fail(c, where.str());
        return Step::Fail;
    }
    ++c.waited;
    constexpr float Degree = 3.14159265f / 180.0f;
    const Vector3 forward = t->forward();
    // Both angles are measured around the vertical axis from z. Their difference can leave the
    // half-turn range and is wrapped below: a target at -170 degrees and a nose at 170 give -340,
    // which becomes 20, the short way round.
    float bearing = std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z);
    while (bearing > 3.14159265f) bearing -= 2 * 3.14159265f;
    while (bearing < -3.14159265f) bearing += 2 * 3.14159265f;
    // Asks for one and a half times the bearing error as bank, up to 45 degrees: 20 degrees off
    // wants 30, and from 30 degrees off the full 45. The bank thus eases out as the nose comes
    // round.
    const float wantBank = std::clamp(bearing * 1.5f, -45 * Degree, 45 * Degree);
    // A right-hand side that points down gives a positive bank. The clamp matters because rounding
    // can push the component just past 1, where asin returns NaN.
    const float bank = std::asin(std::clamp(-t->right().y, -1.0f, 1.0f));
    // The flight path from the last frame's move (the nose at first), against the line to the target.
    Vector3 path = forward;
    // A move of more than 50 in one frame is the world shifting under the object, not its flight.
    const float moved = c.hasLastPosition ? (at - c.lastPosition).Magnitude() : 0;
    // The lower bound also keeps an object that has hardly moved from yielding a direction made of
    // rounding noise; the nose is used instead.
    if (moved > 1e-3f && moved < 50) path = (at - c.lastPosition).Normalized();
    c.lastPosition = at;
    c.hasLastPosition = true;
    const float horizontal = std::sqrt(to.x * to.x + to.z * to.z);
    // The wanted climb is the slope of the line to the target, held between 12 degrees down and 15
    // up so that a target straight overhead does not ask for a vertical climb.
    const float wantClimb = std::clamp(std::atan2(to.y, horizontal), -12 * Degree, 15 * Degree);
    const float climb = std::asin(std::clamp(path.y, -1.0f, 1.0f));
    // Turns the errors into stick deflections from -1 to 1. Full deflection comes at 10 degrees of
    // bank error and at 8 degrees of climb error, so 5 degrees of bank error gives half a stick.
    const float roll = std::clamp((wantBank - bank) / (10 * Degree), -1.0f, 1.0f);
    const float pitch = std::clamp((wantClimb - climb) / (8 * Degree), -1.0f, 1.0f);
    const int phase = c.waited % 8;
    // A deflection of 0.5 holds the key in phases 0 to 3 and lets it go in 4 to 7. At 1 it is held
    // in all eight, and below 1/16 the share rounds to 0 and the key is left alone.
    auto duty = [&](float u) { return phase < static_cast<int>(std::lround(std::fabs(u) * 8)); };
    // Both keys of an axis are set each frame, so the one for the opposite direction is let go
    // when the error changes sign. The indices follow the order of the keys array: an object
    // flying below the wanted climb gets the down arrow, which pulls.
    hold(0, roll < 0 && duty(roll));
    hold(1, roll > 0 && duty(roll));
    hold(2, pitch < 0 && duty(pitch));
    hold(3, pitch > 0 && duty(pitch));
    return Step::Wait;
}

// Runs commands back to back within one frame until one has to wait, so a click and the check
// after it see the same frame unless a wait stands between them. A waiting command keeps its index
// and is run again on the next call. A script without commands passes on the first call.
void ScriptRunner::Tick() {
    if (state != State::Running) return;
    while (pc < commands.size()) {
        Command& c = commands[pc];
        Step s = Run(c);
        if (s == Step::Fail) return;
        if (s == Step::Wait) {
            // Only calls that end in a wait are counted, so a script that never waits reports 0
            // frames.
            ++frames;
            return;
        }
        ++pc;
        // The end command sets the state inside Run; without this test the commands after it would
        // still be carried out.
        if (state != State::Running) return;
    }
    state = State::Passed;
    message = fileName + ": passed (" + std::to_string(commands.size()) + " commands, " + std::to_string(frames) + " frames)";
}

// Carries out one command, or one frame of it. Done lets Tick go on at once, Wait brings the same
// command back on the next frame, and Fail means that the state and message are already set.
// Objects are looked up by path on each call and not kept, so one that is destroyed or created
// between frames is noticed.
ScriptRunner::Step ScriptRunner::Run(Command& c) {
    using K = Command::Kind;
    InputState& input = runtime->System<InputState>();
    const int limit = c.limit >= 0 ? c.limit : defaultFrameLimit;
    // Runs once per command, when it is first reached. The start time comes from the clock that
    // the wait will compare with, because real time and game time can run apart.
    if (!c.started) {
        c.started = true;
        c.waited = 0;
        c.step = 0;
        c.startTime = c.kind == K::WaitRealtime ? runtime->clock().realtimeSinceStartup() : runtime->clock().time();
    }
    // A condition wait: done when it holds, failed once the limit has passed.
    auto waitFor = [&](bool holds, const std::string& why) {
        // The condition is tested before the limit: a limit of 0 tests once, and a limit of 10
        // allows ten waits and an eleventh test. The reason passed in describes the latest state,
        // so the message tells what was seen last.
        if (holds) return Step::Done;
        if (c.waited >= limit) {
            Fail(c, why + " after " + std::to_string(c.waited) + " frames");
            return Step::Fail;
        }
        ++c.waited;
        return Step::Wait;
    };
    auto keyboardOpen = [&] {
        const KeyboardPrompt* prompt = runtime->FindSystem<KeyboardPrompt>();
        return prompt != nullptr && prompt->IsOpen();
    };
    // Reports the failure itself, so callers only return Step::Fail on null. Touches and widget
    // taps ask for an active object; the other users accept an inactive one.
    auto object = [&](bool mustBeActive) -> GameObject* {
        GameObject* go = FindByPath(*runtime, c.path);
        if (go == nullptr) Fail(c, "no object at " + Quote(c.path));
        else if (mustBeActive && !go->activeInHierarchy()) {
            Fail(c, Quote(c.path) + " is not active");
            go = nullptr;
        }
        return go;
    };
    // A null object counts as having no text, which lets the text wait pass in whatever the lookup
    // gave.
    auto textOf = [&](GameObject* go, std::string& out) {
        auto* t = go != nullptr ? go->GetComponent<Text>() : nullptr;
        if (t == nullptr) return false;
        out = t->text;
        return true;
    };
    // The named field of the named component as JSON; an error text when it cannot be read.
    auto readField = [&](GameObject* go, JsonValue& out) -> std::string {
        Object* comp = Detail::ComponentByTypeName(go, c.typeName);
        if (comp == nullptr) return "no " + c.typeName + " on " + Quote(c.path);
        const TypeInfo* info = TypeRegistry::Global().FindFor(*comp);
        const FieldInfo* f = info != nullptr ? info->FindField(c.fieldName) : nullptr;
        if (f == nullptr) return c.typeName + " has no field '" + c.fieldName + "'";
        // The names are seen from the JSON side: write produces JSON from the field, and read,
        // used when setting a field, fills the field from JSON. A field can lack the first.
        if (!f->write) return "field '" + c.fieldName + "' of " + c.typeName + " cannot be read back";
        // The accessor is given the pointer that castFromObject returns and not the component
        // pointer itself; setting a field and calling an operation do the same.
        out = f->write(info->castFromObject(comp));
        return {};
    };

    switch (c.kind) {
        case K::WaitFrames:
            // A count of N gives up N frames and goes on in the one after; a count of 0 goes on in
            // the same frame.
            if (c.waited >= c.count) return Step::Done;
            ++c.waited;
            return Step::Wait;
        case K::WaitSeconds:
        case K::WaitRealtime: {
            double now = c.kind == K::WaitRealtime ? runtime->clock().realtimeSinceStartup() : runtime->clock().time();
            // Without an explicit limit, twice the frames the time would take at 60 per second
            // plus 60 more: 2 seconds allow 120 * 2 + 60 = 300 frames. This ends the wait when the
            // clock stands still, for example while game time is stopped.
            int secondsLimit = c.limit >= 0 ? c.limit : static_cast<int>(std::ceil(c.number * 60.0)) * 2 + 60;
            // The small allowance keeps rounding in the clock's sum from costing an extra frame.
            if (now - c.startTime >= c.number - 1e-9) return Step::Done;
            if (c.waited >= secondsLimit) {
                Fail(c, "the time had not passed after " + std::to_string(c.waited) + " frames");
                return Step::Fail;
            }
            ++c.waited;
            return Step::Wait;
        }
        case K::WaitActive:
        case K::WaitInactive: {
            GameObject* go = FindByPath(*runtime, c.path);
            // A missing object counts as inactive. Waiting for inactive is therefore also met when
            // the object has been destroyed, and waiting for active goes on until the object has
            // been created.
            bool active = go != nullptr && go->activeInHierarchy();
            bool want = c.kind == K::WaitActive;
            return waitFor(active == want, want ? (go == nullptr ? "no object at that path" : "not active") : "still active");
        }
        case K::WaitText: {
            std::string now;
            GameObject* go = FindByPath(*runtime, c.path);
            bool has = textOf(go, now);
            // The text has to match exactly, not just contain the words. A missing object or
            // component is only a reason to keep waiting, and turns into a failure once the limit
            // is reached.
            return waitFor(has && now == c.text, go == nullptr ? "no object at that path"
                                                 : !has          ? "no Engine.Text on it"
                                                                 : "the text was " + Quote(now));
        }
        case K::WaitLog: return waitFor(tap->Seen(c.text), "no log line contained " + Quote(c.text));
        case K::WaitQuit: return waitFor(runtime->quitRequested(), "the game did not quit");
        case K::WaitKeyboard:
            return waitFor(keyboardOpen() == c.flag, c.flag ? "no keyboard was open" : "the keyboard was still open");
        case K::WaitField: {
            GameObject* go = FindByPath(*runtime, c.path);
            JsonValue v;
            std::string err = go != nullptr ? readField(go, v) : "no object at that path";
            // An error from reading is handled like a wrong value: the wait goes on, since the
            // object or component may still appear, and the error becomes the message at the
            // limit.
            return waitFor(err.empty() && Matches(v, c.expected), err.empty() ? "the value was " + Show(v) : err);
        }
        case K::Click: {
            // Inactive objects are let through here; UISystem decides whether the click is
            // possible and supplies the reason when it is not.
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            std::string why;
            if (!runtime->System<UISystem>().Click(go, &why)) {
                Fail(c, why);
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::TapWidget:
        case K::TapPoint: {
            Vector2 p = c.point;
            if (c.kind == K::TapWidget) {
                GameObject* go = object(true);
                if (go == nullptr) return Step::Fail;
                p = WidgetPoint(go);
            }
            // The lift waits a frame in the input module, so the press and the release land in frames of their own.
            int finger = FreeFinger();
            // The finger is not tracked, because the same command also lifts it. FreeFinger keeps
            // the tap away from fingers that the script is still holding down.
            input.TouchDown(finger, p);
            input.TouchUp(finger, p);
            return Step::Done;
        }
        case K::SetSlider: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            auto* s = go->GetComponent<Slider>();
            if (s == nullptr) {
                Fail(c, "no Engine.Slider on " + Quote(c.path));
                return Step::Fail;
            }
            s->SetValue(static_cast<float>(c.number));
            return Step::Done;
        }
        case K::SetToggle: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            auto* t = go->GetComponent<Toggle>();
            if (t == nullptr) {
                Fail(c, "no Engine.Toggle on " + Quote(c.path));
                return Step::Fail;
            }
            t->SetIsOn(c.flag);
            return Step::Done;
        }
        case K::SetField: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            Object* comp = Detail::ComponentByTypeName(go, c.typeName);
            const TypeInfo* info = comp != nullptr ? TypeRegistry::Global().FindFor(*comp) : nullptr;
            const FieldInfo* f = info != nullptr ? info->FindField(c.fieldName) : nullptr;
            if (f == nullptr) {
                Fail(c, comp == nullptr ? "no " + c.typeName + " on " + Quote(c.path)
                                        : c.typeName + " has no field '" + c.fieldName + "'");
                return Step::Fail;
            }
            // The field is set through the same reader that takes JSON, so the value needs the
            // shape that this reader expects. Lookups by id give null here, while asset paths are
            // loaded through the runtime. The reader reports problems in the context, and the
            // first of them fails the command.
            LoadContext ctx;
            ctx.file = fileName;
            ctx.objectName = go->GetName();
            ctx.fieldName = c.fieldName;
            ctx.findById = [](const std::string&) -> Object* { return nullptr; };
            ctx.loadAsset = [this](const std::string& p) -> Object* { return runtime->assets().Load(p); };
            f->read(info->castFromObject(comp), c.expected, ctx);
            if (!ctx.errors.empty()) {
                Fail(c, ctx.errors.front());
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::KeyDown: input.KeyDown(c.key); return Step::Done;
        case K::KeyUp: input.KeyUp(c.key); return Step::Done;
        case K::KeyPress:
            input.KeyDown(c.key);
            input.KeyUp(c.key);
            return Step::Done;
        case K::Type: input.TypeText(c.text); return Step::Done;
        case K::TouchDown:
        case K::TouchMove: {
            // The point comes from one of three places: the coordinates in the script, a widget's
            // centre plus an offset, or the finger's last position plus an offset. With the finger
            // last at [100, 50], touch move 0 by 10 -5 goes to [110, 45].
            Vector2 p = c.point;
            if (c.onWidget) {
                GameObject* go = object(true);
                if (go == nullptr) return Step::Fail;
                p = WidgetPoint(go) + c.offset;
            } else if (c.relative) {
                Vector2 at;
                bool found = false;
                for (auto& [id, pos] : fingersDown)
                    if (id == c.finger) {
                        at = pos;
                        found = true;
                    }
                // A relative move has no starting point without a tracked finger, so the command
                // fails instead of assuming one.
                if (!found) {
                    Fail(c, "finger " + std::to_string(c.finger) + " is not down");
                    return Step::Fail;
                }
                p = at + c.offset;
            }
            if (c.kind == K::TouchDown) input.TouchDown(c.finger, p);
            else input.TouchMove(c.finger, p);
            TrackFinger(c.finger, true, p);
            return Step::Done;
        }
        case K::TouchUp:
            if (c.hasPoint) input.TouchUp(c.finger, c.point);
            else input.TouchUp(c.finger);
            TrackFinger(c.finger, false, {});
            return Step::Done;
        case K::TouchCancel:
            input.TouchCancel(c.finger);
            TrackFinger(c.finger, false, {});
            return Step::Done;
        // Spread over count + 2 frames. With a count of 4 from x 0 to x 100, the first frame puts
        // the finger down at 0, the next four move it to 25, 50, 75 and 100, and the sixth lifts
        // it. The command after the swipe runs in the frame of the lift.
        case K::Swipe: {
            if (c.step == 0) {
                c.from = c.point;
                Vector2 target = c.to;
                if (c.onWidget) {
                    GameObject* go = object(true);
                    if (go == nullptr) return Step::Fail;
                    c.from = WidgetPoint(go);
                    target = c.from + c.offset;
                }
                // Start and end are fixed in the first frame, so a widget that moves under the
                // finger, such as scrolled content, does not bend the swipe.
                c.to = target;
                input.TouchDown(c.finger, c.from);
                TrackFinger(c.finger, true, c.from);
                c.step = 1;
                return Step::Wait;
            }
            if (c.step <= c.count) {
                // Steps run from 1 to count, so the last fraction is exactly 1 and the finger
                // reaches the end point before it is lifted.
                Vector2 p = Vector2::LerpUnclamped(c.from, c.to, static_cast<float>(c.step) / static_cast<float>(c.count));
                input.TouchMove(c.finger, p);
                TrackFinger(c.finger, true, p);
                ++c.step;
                return Step::Wait;
            }
            input.TouchUp(c.finger);
            TrackFinger(c.finger, false, {});
            return Step::Done;
        }
        case K::MouseMove: input.MouseMove(c.point); return Step::Done;
        case K::MouseDown: input.MouseButton(c.button, true); return Step::Done;
        case K::MouseUp: input.MouseButton(c.button, false); return Step::Done;
        case K::Tilt: input.SetAcceleration(c.vector); return Step::Done;
        case K::Reachability: runtime->device().SetReachability(c.reachability); return Step::Done;
        case K::CheckText: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            std::string now;
            if (!textOf(go, now)) {
                Fail(c, "no Engine.Text on " + Quote(c.path));
                return Step::Fail;
            }
            if (now != c.text) {
                Fail(c, "the text is " + Quote(now));
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::CheckActive:
        case K::CheckInactive: {
            GameObject* go = FindByPath(*runtime, c.path);
            // As with the waits, a missing object passes as inactive, so check inactive does not
            // show that the object exists.
            bool active = go != nullptr && go->activeInHierarchy();
            if (c.kind == K::CheckActive && !active) {
                Fail(c, go == nullptr ? "no object at " + Quote(c.path) : "it is not active");
                return Step::Fail;
            }
            if (c.kind == K::CheckInactive && active) {
                Fail(c, "it is active");
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::CheckKeyboard:
            if (keyboardOpen() != c.flag) {
                Fail(c, c.flag ? "no keyboard is open" : "a keyboard is open");
                return Step::Fail;
            }
            return Step::Done;
        case K::CheckField: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            JsonValue v;
            std::string err = readField(go, v);
            if (!err.empty()) {
                Fail(c, err);
                return Step::Fail;
            }
            if (!Matches(v, c.expected)) {
                Fail(c, "the value is " + Show(v));
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::CheckSaved: {
            const std::string stored = runtime->settings().GetString("LocalGameData");
            // The saved game is one JSON object under a single settings key, and only its
            // top-level members can be checked. Text that does not parse comes back as a discarded
            // value and fails like a document of the wrong kind.
            JsonValue doc = JsonValue::parse(stored, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) {
                Fail(c, stored.empty() ? "nothing is stored under LocalGameData" : "the stored document is not a JSON object");
                return Step::Fail;
            }
            // Has to come before the lookup with brackets, which on a changeable JSON object would
            // add a missing member as null and hide that it was absent.
            if (!doc.contains(c.fieldName)) {
                Fail(c, "the stored document has no member '" + c.fieldName + "'");
                return Step::Fail;
            }
            if (!Matches(doc[c.fieldName], c.expected)) {
                Fail(c, "the stored value is " + Show(doc[c.fieldName]));
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::CheckStored:
        case K::CheckNoStored: {
            const bool has = runtime->settings().HasKey(c.text);
            // One comparison covers both commands: it fails when a key is missing that should be
            // stored, or stored when it should be missing.
            if (has != (c.kind == K::CheckStored)) {
                Fail(c, has ? "the settings store holds " + Quote(c.text) : "nothing is stored under " + Quote(c.text));
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::Teleport: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            Transform* t = go->transform();
            // The relative form adds the vector to the current position as it is, without turning
            // it by the object's rotation.
            t->SetPosition(c.relative ? t->position() + c.vector : c.vector);
            return Step::Done;
        }
        case K::CheckPosition: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            Vector3 expected = c.vector;
            if (!c.text.empty()) {
                // The point is given in the other object's frame: its position and rotation, scale left out.
                GameObject* frame = FindByPath(*runtime, c.text);
                if (frame == nullptr) {
                    Fail(c, "no object at " + Quote(c.text));
                    return Step::Fail;
                }
                // For a frame at [10, 0, 0] turned 90 degrees about the vertical axis, the point
                // [0, 0, 5] turns into [5, 0, 0] and is expected at [15, 0, 0]. Both objects are
                // read in the same frame, so the check holds even while they move together.
                expected = frame->transform()->position() + frame->transform()->rotation() * c.vector;
            }
            const Vector3 at = go->transform()->position();
            // A distance equal to the tolerance still passes, so a tolerance of 0 asks for the
            // exact point.
            if (Vector3::Distance(at, expected) > c.number) {
                std::ostringstream where;
                where << "it is at [" << at.x << ", " << at.y << ", " << at.z << "], "
                      << Vector3::Distance(at, expected) << " away";
                if (!c.text.empty()) where << " from [" << expected.x << ", " << expected.y << ", " << expected.z << "]";
                Fail(c, where.str());
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::CheckHeading: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            GameObject* target = FindByPath(*runtime, c.text);
            if (target == nullptr) {
                Fail(c, "no object at " + Quote(c.text));
                return Step::Fail;
            }
            // Both directions flattened onto the ground plane.
            const Vector3 f = go->transform()->forward();
            const Vector3 d = target->transform()->position() - go->transform()->position();
            const Vector3 forward{f.x, 0, f.z}, toward{d.x, 0, d.z};
            // A vector that is almost vertical has next to nothing left once its height is
            // removed, and the angle to it would be meaningless.
            if (forward.SqrMagnitude() < 1e-10f || toward.SqrMagnitude() < 1e-10f) {
                Fail(c, "no heading: the object points straight up or down, or stands on the target");
                return Step::Fail;
            }
            const double angle = Vector3::Angle(forward, toward);
            // The number is the wanted angle and not a maximum: 90 with a tolerance of 5 accepts
            // 85 to 95. Facing the target is written as 0 with a tolerance.
            if (std::fabs(angle - c.number) > c.tolerance) {
                std::ostringstream why;
                why << "the heading is " << angle << " degrees off the direction to " << Quote(c.text);
                Fail(c, why.str());
                return Step::Fail;
            }
            return Step::Done;
        }
        case K::Call: {
            GameObject* go = object(false);
            if (go == nullptr) return Step::Fail;
            Object* comp = Detail::ComponentByTypeName(go, c.typeName);
            if (comp == nullptr) {
                Fail(c, "no " + c.typeName + " on " + Quote(c.path));
                return Step::Fail;
            }
            const TypeInfo* info = TypeRegistry::Global().FindFor(*comp);
            // Looked up again although the load has checked it, because the type here is that of
            // the component actually found, and both the operation and the pointer cast have to
            // belong to that type.
            const OperationInfo* op = info != nullptr ? info->FindOperation(c.fieldName) : nullptr;
            if (op == nullptr) {
                Fail(c, c.typeName + " has no operation '" + c.fieldName + "'");
                return Step::Fail;
            }
            std::vector<EventArg> values;
            // Object arguments are resolved now and not at load, so they can name objects that the
            // script's earlier commands brought into being. A missing one fails the command before
            // the operation is invoked.
            for (const JsonValue& a : c.args) {
                // {"object": PATH} passes that object, as a scene event's reference argument would.
                if (a.is_object() && a.size() == 1 && a.contains("object") && a["object"].is_string()) {
                    GameObject* target = FindByPath(*runtime, a["object"].get<std::string>());
                    if (target == nullptr) {
                        Fail(c, "no object at " + Quote(a["object"].get<std::string>()));
                        return Step::Fail;
                    }
                    values.emplace_back(Ref<Object>(target));
                } else {
                    values.push_back(ToArg(a));
                }
            }
            op->invoke(info->castFromObject(comp), values);
            return Step::Done;
        }
        case K::Steer: return Steer(c, limit);
        case K::Restart:
            // The host ends this runtime, starts a new one on the same data folder and hands it over (Rebind).
            ++pc;
            // The index was moved on by hand because Tick leaves it alone on a wait; otherwise the
            // new runtime would meet the same restart again. Returning Wait ends the frame, so no
            // further command runs on the old runtime in this call.
            restartRequested = true;
            return Step::Wait;
        case K::CheckLog:
            if (!tap->Seen(c.text)) {
                Fail(c, "no log line contains " + Quote(c.text));
                return Step::Fail;
            }
            return Step::Done;
        case K::CheckNoLog:
            // Looks at all lines since the runner was built, not only those after the previous
            // command.
            if (tap->Seen(c.text)) {
                Fail(c, "a log line contains " + Quote(c.text));
                return Step::Fail;
            }
            return Step::Done;
        case K::CheckSdkLog: {
            // Read on from the line the previous sdklog check matched, so consecutive checks check order too.
            std::ifstream file(runtime->folders().DataFolder() / "sdk.log");
            std::string line;
            int number = 0;
            while (std::getline(file, line)) {
                if (++number <= sdkLogLine) continue;
                if (line.find(c.text) != std::string::npos) {
                    sdkLogLine = number;
                    return Step::Done;
                }
            }
            Fail(c, "no line of sdk.log after line " + std::to_string(sdkLogLine) + " contains " + Quote(c.text));
            return Step::Fail;
        }
        case K::CheckNoSdkLog: {
            // Searches the whole file, including lines that earlier checks have already passed,
            // and leaves their position alone. With no file there is no line to object to, and the
            // check passes.
            std::ifstream file(runtime->folders().DataFolder() / "sdk.log");
            std::string line;
            int number = 0;
            while (std::getline(file, line)) {
                ++number;
                if (line.find(c.text) != std::string::npos) {
                    Fail(c, "line " + std::to_string(number) + " of sdk.log contains " + Quote(c.text));
                    return Step::Fail;
                }
            }
            return Step::Done;
        }
        // The line reaches the log tap like any other, so a later log check can match it, and a
        // nolog check for the same words would fail.
        case K::Log: Log::Info("script: " + c.text); return Step::Done;
        case K::End:
            // Setting the state here is what makes Tick stop. The commands below an end line are
            // still parsed and checked at load.
            state = State::Passed;
            message = fileName + ": ended at line " + std::to_string(c.line) + " (" + std::to_string(frames) + " frames)";
            return Step::Done;
    }
    return Step::Done;
}

}  // namespace Engine
