/*
 * Turns C++ members into type-erased entries that content loading can use by name. A registration
 * macro defines a build function and a static flag whose initialiser calls the registry; that
 * creates the TypeInfo, lets the build function fill it through a TypeBuilder, and only then files
 * it. The stored lambdas take void pointers and cast them straight to the registered type, so each
 * caller must pass a pointer to exactly that type; the registry adds the casts needed for derived
 * types.
 */
#pragma once
// Registering a type's fields and operations: only the files that register types include this (it brings
// in the field readers and the JSON header).
#include <nlohmann/json.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

// Fills one TypeInfo; each call returns the builder, so registrations can be chained.
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info(info) {}

    template <typename C, typename F>
    TypeBuilder& Field(const std::string& name, F C::*member) {
        // The member may be declared in a base of T, but not in an unrelated class, since the
        // lambdas below apply it to a T.
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo field;
        field.name = name;
        // Only the member pointer is captured, so one entry serves every instance. The void
        // pointer must have come from a T pointer: a base at another offset would make the cast
        // address the wrong memory.
        field.read = [member](void* self, const JsonValue& value, LoadContext& ctx) {
            FieldTraits<F>::Read(static_cast<T*>(self)->*member, value, ctx);
        };
        field.copy = [member](void* dst, const void* src, const CopyContext& ctx) {
            FieldTraits<F>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
        };
        // A field type that cannot be written leaves this function empty, so test it before
        // calling.
        if constexpr (FieldWritable<F>)
            field.write = [member](const void* self) -> JsonValue {
                return FieldTraits<F>::Write(static_cast<const T*>(self)->*member);
            };
        info.ownFields.push_back(std::move(field));
        return *this;
    }

    // A member function bound by name from scene events; 0 to 2 parameters.
    template <typename C, typename R, typename... P>
    TypeBuilder& Operation(const std::string& name, R (C::*member)(P...)) {
        // The limit applies to member functions; the free-function overload below has no such
        // check.
        static_assert(sizeof...(P) <= 2);
        OperationInfo op;
        op.name = name;
        op.arity = static_cast<int>(sizeof...(P));
        op.invoke = [member](void* self, const std::vector<EventArg>& args) {
            // The index sequence numbers the parameters, so that each one can be paired with the
            // argument at the same position.
            Call(static_cast<T*>(self), member, args, std::index_sequence_for<P...>{});
        };
        info.ownOperations.push_back(std::move(op));
        return *this;
    }
    // A free operation on the object (used for engine-provided ones).
    template <typename... P>
    TypeBuilder& Operation(const std::string& name, void (*fn)(T&, P...)) {
        OperationInfo op;
        op.name = name;
        op.arity = static_cast<int>(sizeof...(P));
        op.invoke = [fn](void* self, const std::vector<EventArg>& args) {
            CallFree(*static_cast<T*>(self), fn, args, std::index_sequence_for<P...>{});
        };
        info.ownOperations.push_back(std::move(op));
        return *this;
    }

private:
    // Arguments are matched by position and converted to the parameter types. With two parameters
    // and one argument, index 1 fails the size test and a default EventArg is converted instead;
    // surplus arguments are ignored. The result of the call is dropped.
    template <typename C, typename R, typename... P, size_t... I>
    static void Call(T* self, R (C::*member)(P...), const std::vector<EventArg>& args, std::index_sequence<I...>) {
        (self->*member)(FromEventArg<P>(I < args.size() ? args[I] : EventArg())...);
    }
    template <typename... P, size_t... I>
    static void CallFree(T& self, void (*fn)(T&, P...), const std::vector<EventArg>& args, std::index_sequence<I...>) {
        fn(self, FromEventArg<P>(I < args.size() ? args[I] : EventArg())...);
    }
    // Held by reference, so the TypeInfo must outlive the builder; the lambdas do not capture the
    // builder and may outlive it.
    TypeInfo& info;
};

// Registers a type derived from the engine's Object. Base should be the nearest registered base,
// because inherited fields are found by following these links.
template <typename T, typename Base>
bool TypeRegistry::Add(const std::string& name, void (*build)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = typeid(T);
    info->baseType = typeid(Base);
    info->isObject = true;
    // Abstract types and those without a default constructor get no create function, so they can
    // serve as bases but not be made by name.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::unique_ptr<Object>(new T()); };
    // The dynamic cast yields the T address even where Object is not at the start of T, and null
    // when the object is no T. The field and operation lambdas need this pointer.
    info->castFromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    // Goes through T first so that the compiler can adjust the address for the base. A type
    // registered as its own base leaves this empty.
    if constexpr (!std::is_same_v<T, Base>)
        info->upcastToBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    TypeBuilder<T> builder(*info);
    if (build) build(builder);
    AddInfo(std::move(info));
    // The constant result exists so that a static flag's initialiser can make the call.
    return true;
}

// Records have no registered parent, which void stands for, and get no create function or object
// cast.
template <typename T>
bool TypeRegistry::AddRecord(const std::string& name, void (*build)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = typeid(T);
    info->baseType = typeid(void);
    TypeBuilder<T> builder(*info);
    if (build) build(builder);
    AddInfo(std::move(info));
    return true;
}

}  // namespace Engine

// Two steps are needed because ## pastes its operands unexpanded: the outer macro expands __LINE__
// first, giving a name such as aeroBuild_40 instead of aeroBuild___LINE__. Two registrations on
// one source line would therefore clash.
#define AERO_CONCAT_INNER(a, b) a##b
#define AERO_CONCAT(a, b) AERO_CONCAT_INNER(a, b)

// Registers a type under its dotted name, with the nearest registered base:
//   AERO_TYPE(Foundation::IntSO, "Foundation.IntSO", Engine::Asset) { t.Field("_value", &IntSO::_value); }
#define AERO_TYPE(Cls, Name, Base)                                                                  \
    static void AERO_CONCAT(aeroBuild_, __LINE__)(::Engine::TypeBuilder<Cls>& t);                  \
    [[maybe_unused]] static const bool AERO_CONCAT(aeroRegistered_, __LINE__) =                     \
        ::Engine::TypeRegistry::Global().Add<Cls, Base>(Name, &AERO_CONCAT(aeroBuild_, __LINE__)); \
    static void AERO_CONCAT(aeroBuild_, __LINE__)([[maybe_unused]] ::Engine::TypeBuilder<Cls>& t)

// A second name for a registered type, for content that names it either way.
#define AERO_TYPE_ALIAS(Cls, Name)                                            \
    [[maybe_unused]] static const bool AERO_CONCAT(aeroAlias_, __LINE__) = \
        ::Engine::TypeRegistry::Global().AddAlias(Name, std::type_index(typeid(Cls)))

// A plain value record read from content (copied by value).
#define AERO_RECORD(Cls, Name)                                                                        \
    static void AERO_CONCAT(aeroBuild_, __LINE__)(::Engine::TypeBuilder<Cls>& t);                    \
    [[maybe_unused]] static const bool AERO_CONCAT(aeroRegistered_, __LINE__) =                       \
        ::Engine::TypeRegistry::Global().AddRecord<Cls>(Name, &AERO_CONCAT(aeroBuild_, __LINE__));   \
    static void AERO_CONCAT(aeroBuild_, __LINE__)([[maybe_unused]] ::Engine::TypeBuilder<Cls>& t)

// Enum members by name (numbers are accepted too): AERO_ENUM(Mode, {{"joystick", 0}, {"tilt", 1}});
#define AERO_ENUM(Enum, ...)                                             \
    [[maybe_unused]] static const bool AERO_CONCAT(aeroEnum_, __LINE__) = \
        ::Engine::TypeRegistry::Global().AddEnum<Enum>(__VA_ARGS__)
