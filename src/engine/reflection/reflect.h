/*
 * Turns a typed field into a call on one virtual Field overload, chosen at compile time from the
 * field's type. Enums, vectors, asset pointers and records are first wrapped in a small accessor
 * that hides the concrete type behind virtual calls, while Refs and bound events go through their
 * base class. Lists and records call back into the same Reflector for their contents, so nesting
 * can go to any depth. Op takes a separate path: it packs a callable and its argument conversion
 * into an Operation, for visitors that ask for one.
 */
#pragma once
// Field declarations shared by loading, cloning and dumping. A type lists its fields once in
// `void Reflect(Reflector& r)`; each visitor (JSON reader, cloner, dumper, operation finder)
// derives from Reflector. `r("speed", speed)` works for plain values, vectors, colours, enums,
// Refs, asset pointers, lists, nested records (types with a Reflect member) and bound events.
#include <concepts>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/common/math.h"
#include "engine/reflection/argument.h"
#include "engine/scene/ref.h"

namespace engine {

class Asset;
class BoundEventBase;
class Reflector;

struct EnumName {
    const char* name;
    int value;
};

// Lets a Ref field be filled from any Object without knowing T.
struct RefTypeInfo {
    // False for null as well as for an object of another type.
    bool (*accepts)(Object*);
    // Casts the RefBase to the Ref type this info was built for, so it may only be used with a
    // field of that same type.
    void (*assign)(RefBase&, Object*);
    // Comes from typeid, so its spelling depends on the compiler; fit for messages, not for stored
    // data.
    const char* typeName;
};

// An enum field seen as an int. Names() is empty for an enum without a ReflectEnumNames overload,
// so a visitor must cope with values that have no name.
class EnumAccess {
public:
    virtual ~EnumAccess() = default;
    virtual int Get() const = 0;
    // Casts the number without checking it against Names(); the caller checks.
    virtual void Set(int v) = 0;
    virtual std::span<const EnumName> Names() const = 0;
    virtual void* Address() = 0;
    // `source` must point to a field of exactly this enum type, such as the Address() of the same
    // field in another instance. The pointer is untyped, so nothing catches a mismatch. The same
    // holds for CopyFrom on lists and assets.
    virtual void CopyFrom(const void* source) = 0;
};

class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual void* Address() = 0;
    // Null for a list of bool, whose elements have no address; otherwise valid only until the list
    // is resized. `i` must be below Size(), as no bounds are checked.
    virtual void* ElementAddress(size_t i) = 0;
    // Visits the element under the empty name "", which stands for the value itself rather than a
    // member.
    virtual void VisitElement(Reflector& r, size_t i) = 0;
    // Address of element i of another list of the same type.
    virtual const void* ElementAddressOf(const void* list, size_t i) const = 0;
    // Copies the whole list from the list of the same type at `source`.
    virtual void CopyFrom(const void* source) = 0;
};

class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual void* Address() = 0;
    virtual void Visit(Reflector& r) = 0;
};

class AssetAccess {
public:
    // Access to a shared_ptr field of any asset type. Get and Set share ownership of the asset,
    // they do not duplicate it.
    virtual ~AssetAccess() = default;
    virtual std::shared_ptr<Asset> Get() const = 0;
    // False when the asset is not of the field's type.
    virtual bool Set(std::shared_ptr<Asset> asset) = 0;
    virtual const char* TypeName() const = 0;
    virtual void* Address() = 0;
    virtual void CopyFrom(const void* source) = 0;
};

// An operation that authored event bindings may call, bound to one instance.
struct Operation {
    // False when the argument cannot be converted to the operation's parameter.
    std::function<bool(const Argument&)> call;
    bool takesArgument = false;
};

// Satisfied by having a callable Reflect(Reflector&) member; no base class is needed.
template <class T>
concept Reflectable = requires(T& t, Reflector& r) {
    t.Reflect(r);
};

// ReflectEnumNames is a free function found through the enum's namespace, so it has to be declared
// there for the names to show up.
template <class T>
concept HasEnumNames = requires(T e) {
    { ReflectEnumNames(e) } -> std::convertible_to<std::span<const EnumName>>;
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// The overloads taking a Reflector's field are pure, so a new kind of field has to be handled by
// each concrete visitor before it compiles.
class Reflector {
public:
    virtual ~Reflector() = default;

    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, double& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Quat& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, EnumAccess& e) = 0;
    virtual void Field(const char* name, RefBase& ref, const RefTypeInfo& info) = 0;
    virtual void Field(const char* name, AssetAccess& asset) = 0;
    virtual void Field(const char* name, ListAccess& list) = 0;
    virtual void Field(const char* name, RecordAccess& record) = 0;
    virtual void Field(const char* name, BoundEventBase& event) = 0;

    // Only the operation finder looks at operations; the others skip building them.
    virtual bool WantsOperations() const { return false; }
    // Called from Op only when WantsOperations() is true, so a visitor interested in operations
    // overrides both.
    virtual void OperationField(const char* /*name*/, Operation /*op*/) {}

    template <class T> void operator()(const char* name, T& value);

    // Declares an operation callable from authored event bindings: `r.Op("Win", [this] { Win(); })`
    // or with one parameter: `r.Op("Activation", [this](bool on) { Activation(on); })`.
    template <class F> void Op(const char* name, F&& f);
};

namespace detail {

template <class E> class EnumAccessT final : public EnumAccess {
public:
    explicit EnumAccessT(E& e) : _e(e) {}
    int Get() const override { return static_cast<int>(_e); }
    void Set(int v) override { _e = static_cast<E>(v); }
    std::span<const EnumName> Names() const override {
        // E{} only selects the overload for this enum; its value carries no meaning.
        if constexpr (HasEnumNames<E>) return ReflectEnumNames(E{});
        else return {};
    }
    void* Address() override { return &_e; }
    void CopyFrom(const void* source) override { _e = *static_cast<const E*>(source); }

private:
    E& _e;
};

template <class T> class ListAccessT final : public ListAccess {
public:
    explicit ListAccessT(std::vector<T>& v) : _v(v) {}
    size_t Size() const override { return _v.size(); }
    void Resize(size_t n) override { _v.resize(n); }
    void* Address() override { return &_v; }
    void* ElementAddress(size_t i) override {
        if constexpr (std::is_same_v<T, bool>) return nullptr;
        else return &_v[i];
    }
    void VisitElement(Reflector& r, size_t i) override {
        // A copy is visited and written back, so a reader's change reaches the list and a writer
        // sees the current value.
        if constexpr (std::is_same_v<T, bool>) {
            bool b = _v[i];  // vector<bool> has no addressable elements
            r("", b);
            _v[i] = b;
        } else {
            r("", _v[i]);
        }
    }
    // `list` must point to a std::vector of the same T, and `i` must be within that list, not this
    // one.
    const void* ElementAddressOf(const void* list, size_t i) const override {
        if constexpr (std::is_same_v<T, bool>) return nullptr;
        else return &(*static_cast<const std::vector<T>*>(list))[i];
    }
    void CopyFrom(const void* source) override { _v = *static_cast<const std::vector<T>*>(source); }

private:
    std::vector<T>& _v;
};

template <class T> class RecordAccessT final : public RecordAccess {
public:
    explicit RecordAccessT(T& t) : _t(t) {}
    void* Address() override { return &_t; }
    void Visit(Reflector& r) override { _t.Reflect(r); }

private:
    T& _t;
};

template <class T> class AssetAccessT final : public AssetAccess {
public:
    explicit AssetAccessT(std::shared_ptr<T>& p) : _p(p) {}
    std::shared_ptr<Asset> Get() const override { return _p; }
    // Null clears the field and counts as success. An asset of the wrong type gives false and
    // leaves the old pointer in place.
    bool Set(std::shared_ptr<Asset> asset) override {
        if (!asset) {
            _p.reset();
            return true;
        }
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) return false;
        _p = typed;
        return true;
    }
    const char* TypeName() const override { return T::kTypeName; }
    void* Address() override { return &_p; }
    void CopyFrom(const void* source) override { _p = *static_cast<const std::shared_ptr<T>*>(source); }

private:
    std::shared_ptr<T>& _p;
};

// One table for each T, built on first use and kept for the rest of the program, so a visitor may
// hold on to the reference.
template <class T> const RefTypeInfo& RefInfoOf() {
    static const RefTypeInfo info{[](Object* o) { return o && dynamic_cast<T*>(o) != nullptr; },
                                  [](RefBase& r, Object* o) { static_cast<Ref<T>&>(r).SetObject(o); },
                                  typeid(T).name()};
    return info;
}

// Finds a callable's parameter count and type from its call operator. For `[this](bool on) {...}`
// the arity is 1 and Arg is bool; `[this] {...}` has arity 0. Overloaded or templated call
// operators and those with two parameters match nothing here and do not compile.
template <class F> struct OpTraits : OpTraits<decltype(&F::operator())> {};
template <class C, class R> struct OpTraits<R (C::*)() const> { static constexpr int arity = 0; };
template <class C, class R, class A> struct OpTraits<R (C::*)(A) const> {
    static constexpr int arity = 1;
    using Arg = std::decay_t<A>;
};
template <class C, class R> struct OpTraits<R (C::*)()> { static constexpr int arity = 0; };
template <class C, class R, class A> struct OpTraits<R (C::*)(A)> {
    static constexpr int arity = 1;
    using Arg = std::decay_t<A>;
};

}  // namespace detail

// The order of the tests decides: a bound event or a Ref is recognised before the Reflect member
// is looked for. The accessors are locals, so a visitor must not keep a reference to one after
// Field returns.
template <class T> void Reflector::operator()(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        detail::EnumAccessT<T> access(value);
        Field(name, static_cast<EnumAccess&>(access));
    } else if constexpr (IsVector<T>::value) {
        detail::ListAccessT<typename T::value_type> access(value);
        Field(name, static_cast<ListAccess&>(access));
    } else if constexpr (IsRef<T>::value) {
        using Target = std::remove_pointer_t<decltype(value.get())>;
        Field(name, static_cast<RefBase&>(value), detail::RefInfoOf<Target>());
    } else if constexpr (IsSharedPtr<T>::value) {
        detail::AssetAccessT<typename T::element_type> access(value);
        Field(name, static_cast<AssetAccess&>(access));
    } else if constexpr (std::is_base_of_v<BoundEventBase, T>) {
        Field(name, static_cast<BoundEventBase&>(value));
    } else if constexpr (Reflectable<T>) {
        detail::RecordAccessT<T> access(value);
        Field(name, static_cast<RecordAccess&>(access));
    } else {
        // Plain overload resolution for the scalar, string, vector and colour types. A long, for
        // instance, does not bind to int&, so an unsupported field type is a compile error and not
        // a silent conversion.
        Field(name, value);
    }
}

template <class F> void Reflector::Op(const char* name, F&& f) {
    // Leaves before the std::function is built, so loading or cloning does not pay for operations.
    if (!WantsOperations()) return;
    using Traits = detail::OpTraits<std::decay_t<F>>;
    Operation op;
    if constexpr (Traits::arity == 0) {
        // The argument is ignored, so an operation without parameters can be bound to an event
        // that passes a value.
        op.call = [f](const Argument&) {
            f();
            return true;
        };
    } else {
        op.takesArgument = true;
        op.call = [f](const Argument& a) {
            // Converted before the call: on failure `f` does not run and the caller gets false.
            auto v = ConvertArgument<typename Traits::Arg>(a);
            if (!v) return false;
            f(*v);
            return true;
        };
    }
    OperationField(name, std::move(op));
}

}  // namespace engine
