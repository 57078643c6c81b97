#pragma once
// Reflection: registered type names, their authored fields and their bindable operations.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/EventArg.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Object.h"

namespace Engine {

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const JsonValue& value, LoadContext& ctx)> read;
    std::function<void(void* dst, const void* src, const CopyContext& ctx)> copy;
    // The field's current value in the authored form; null for kinds that cannot be written (scene events).
    std::function<JsonValue(const void* self)> write;
};

struct OperationInfo {
    std::string name;
    int arity = 0;  // 0, 1 or 2 parameters
    std::function<void(void* self, const std::vector<EventArg>& args)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::type_index baseType = typeid(void);
    const TypeInfo* base = nullptr;
    bool isObject = false;
    std::function<std::unique_ptr<Object>()> create;  // null for abstract and record types
    std::function<void*(Object*)> castFromObject;    // pointer to the exact type, or null
    std::function<void*(void*)> upcastToBase;         // this type's pointer to its base's
    std::vector<FieldInfo> ownFields;
    std::vector<OperationInfo> ownOperations;
    // Filled when the registry is finalised: base fields first, in declaration order.
    std::vector<FieldInfo> fields;
    std::map<std::string, OperationInfo> operations;

    const FieldInfo* FindField(const std::string& field) const;
    const OperationInfo* FindOperation(const std::string& operation) const;
    bool IsA(const TypeInfo* other) const;
};

struct EnumInfo {
    std::vector<std::pair<std::string, int>> members;
    bool Parse(const JsonValue& value, int& out) const;
};

template <typename T> class TypeBuilder;

class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <typename T, typename Base>
    bool Add(const std::string& name, void (*build)(TypeBuilder<T>&));
    template <typename T>
    bool AddRecord(const std::string& name, void (*build)(TypeBuilder<T>&));
    // A second name a registered type is found under; the type keeps its own name.
    bool AddAlias(const std::string& alias, std::type_index type);
    template <typename E>
    bool AddEnum(std::vector<std::pair<std::string, int>> members) {
        enums[std::type_index(typeid(E))] = EnumInfo{std::move(members)};
        return true;
    }

    const TypeInfo* Find(const std::string& name);
    const TypeInfo* Find(std::type_index type);
    const TypeInfo* FindFor(const Object& object);
    const EnumInfo* FindEnum(std::type_index type) const;
    std::vector<std::string> Names();

private:
    void AddInfo(std::unique_ptr<TypeInfo> info);
    void Finalise();
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::map<std::type_index, TypeInfo*> byType;
    std::map<std::string, std::type_index> aliases;
    std::map<std::type_index, EnumInfo> enums;
    bool finalised = false;
};

}  // namespace Engine
