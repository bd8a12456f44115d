/*
 * Turns members of component types into named entries that can be read, written and called with
 * JSON by code that does not know the C++ type. TypeRegistry::Ensure runs a type's Reflect with a
 * Reflector, which wraps each member pointer in a lambda and appends it to that type's TypeInfo.
 * The lambdas convert through the JsonConv chosen by the member's type, and a value that does not
 * fit throws FieldError. They cast the Component pointer to T without a check, so a caller must
 * use a TypeInfo only with objects of its own type.
 */
#pragma once
// The field registry: each component type lists its public fields and operations once,
// next to its declaration. The driver, the scene builders, the content loader and delayed
// calls (Invoke by name) use it.
//
//   class Spinner : public Component {
//     KESTREL_COMPONENT(Spinner)
//    public:
//     float speed = 90;
//     void Reset();
//     static void Reflect(Reflector<Spinner>& r) {
//       r.Field("speed", &Spinner::speed);
//       r.Method("Reset", &Spinner::Reset);
//     }
//   };
//   KESTREL_REGISTER(Spinner)   // in the .cpp, so class-wide fields exist before any instance
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace kestrel {

using Json = nlohmann::json;

// A field or argument the driver could not convert; its message is shown to the caller.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Enum names: specialise with the (value, name) pairs.
//   template <> struct EnumNames<ControlMode> {
//     static constexpr std::array values{std::pair{ControlMode::simple, "simple"}, ...};
//   };
template <class E>
struct EnumNames {
  // An enum without a specialisation has an empty list, so its values are written as numbers and
  // its names are not recognised.
  static constexpr std::array<std::pair<E, const char*>, 0> values{};
};

// Returns null for a value without a name; when two names share a value, the first pair wins.
template <class E>
const char* EnumName(E v) {
  for (const auto& [value, name] : EnumNames<E>::values)
    if (value == v) return name;
  return nullptr;
}

// ---- JSON conversion of field values ----
template <class V, class = void>
struct JsonConv;

// Builds the message from the limits of V, so an 8-bit unsigned field reports "number out of range
// (0 to 255)".
template <class V>
std::string OutOfRange() {
  return "number out of range (" + std::to_string(std::numeric_limits<V>::min()) + " to " +
         std::to_string(std::numeric_limits<V>::max()) + ")";
}

// Covers bool, integers and floating-point types in one place. bool is tested first because it
// also counts as an integral type, and 0 or 1 must not pass for false or true.
template <class V>
struct JsonConv<V, std::enable_if_t<std::is_arithmetic_v<V>>> {
  static constexpr const char* kType = std::is_same_v<V, bool> ? "bool"
                                       : std::is_integral_v<V> ? "int"
                                                               : "float";
  static Json To(const V& v) { return v; }
  static V From(const Json& j) {
    if constexpr (std::is_same_v<V, bool>) {
      if (!j.is_boolean()) throw FieldError("expected a bool");
      return j.get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
      // Range-checked before the conversion: 2^40 must not arrive as 0.
      if (j.is_number_unsigned()) {
        // Compared in the widest unsigned type, before narrowing: 300 for an 8-bit unsigned field
        // is refused against 255 instead of arriving as 44.
        if (j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<V>::max()))
          throw FieldError(OutOfRange<V>());
        return static_cast<V>(j.get<unsigned long long>());
      }
      // Unsigned values have returned above, so this handles signed ones, such as a parsed -5.
      if (j.is_number_integer()) {
        long long v = j.get<long long>();
        // The v > 0 test keeps negatives out of the unsigned comparison, where -1 would turn into
        // the largest value and be refused even for a signed field.
        if (v < static_cast<long long>(std::numeric_limits<V>::min()) ||
            (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<V>::max())))
          throw FieldError(OutOfRange<V>());
        return static_cast<V>(v);
      }
      if (!j.is_number()) throw FieldError("expected a number");
      double d = j.get<double>();
      // A whole number written as a float is accepted: 3.0 becomes 3, while 3.5 is refused. NaN
      // also stops here, as it is unequal to itself.
      if (d != std::floor(d)) throw FieldError("expected a whole number");
      if (!(d >= static_cast<double>(std::numeric_limits<V>::min()) && d <= static_cast<double>(std::numeric_limits<V>::max())))
        throw FieldError(OutOfRange<V>());
      return static_cast<V>(d);
    } else {
      if (!j.is_number()) throw FieldError("expected a number");
      double d = j.get<double>();
      // Tested after narrowing to V, because 1e300 is finite as a double but not as a float.
      if (!std::isfinite(static_cast<V>(d))) throw FieldError("number out of range");
      return static_cast<V>(d);
    }
  }
};

template <>
struct JsonConv<std::string> {
  static constexpr const char* kType = "string";
  static Json To(const std::string& v) { return v; }
  static std::string From(const Json& j) {
    if (!j.is_string()) throw FieldError("expected a string");
    return j.get<std::string>();
  }
};

Json FloatsToJson(const float* v, int n);
void FloatsFromJson(const Json& j, float* v, int n, const char* what);

// The converters below pass the address of the first member and a count, so the floats of each
// type must stay adjacent and in the order in which the JSON lists them.
template <>
struct JsonConv<Vector2> {
  static constexpr const char* kType = "Vector2";
  static Json To(const Vector2& v) { return FloatsToJson(&v.x, 2); }
  static Vector2 From(const Json& j) {
    Vector2 v;
    FloatsFromJson(j, &v.x, 2, "Vector2");
    return v;
  }
};
template <>
struct JsonConv<Vector3> {
  static constexpr const char* kType = "Vector3";
  static Json To(const Vector3& v) { return FloatsToJson(&v.x, 3); }
  static Vector3 From(const Json& j) {
    Vector3 v;
    FloatsFromJson(j, &v.x, 3, "Vector3");
    return v;
  }
};
// math.cpp builds quaternions in the order x, y, z, w, so a rotation by nothing is listed as [0,
// 0, 0, 1].
template <>
struct JsonConv<Quaternion> {
  static constexpr const char* kType = "Quaternion";
  static Json To(const Quaternion& v) { return FloatsToJson(&v.x, 4); }
  static Quaternion From(const Json& j) {
    Quaternion v;
    FloatsFromJson(j, &v.x, 4, "Quaternion");
    return v;
  }
};
// All four numbers are required; a colour without its fourth is refused, not completed.
template <>
struct JsonConv<Color> {
  static constexpr const char* kType = "Color";
  static Json To(const Color& v) { return FloatsToJson(&v.r, 4); }
  static Color From(const Json& j) {
    Color v;
    FloatsFromJson(j, &v.r, 4, "Color");
    return v;
  }
};

// Writes the name when there is one and the number otherwise; reading accepts both forms, so
// either output of To can be read back.
template <class E>
struct JsonConv<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kType = "enum";
  static Json To(const E& v) {
    if (const char* n = EnumName(v)) return n;
    return static_cast<long long>(v);
  }
  static E From(const Json& j) {
    // No name is needed here, which lets an unnamed value written by To return unchanged.
    if (j.is_number_integer()) return static_cast<E>(j.get<long long>());
    if (j.is_string()) {
      for (const auto& [value, name] : EnumNames<E>::values)
        if (j.get<std::string>() == name) return value;
      throw FieldError("unknown enum value \"" + j.get<std::string>() + "\"");
    }
    throw FieldError("expected an enum name or int");
  }
};

// Object and component references travel as paths; null when missing.
Json PathJson(const GameObject* go);
GameObject* ObjectFromPathJson(const Json& j);

// A component reference is written as the path of the object that carries it. Reading looks that
// object up and takes the first T its GetComponent finds, so the path alone does not say which
// component was meant.
template <class T>
struct JsonConv<Ref<T>> {
  static constexpr const char* kType = "ref";
  static Json To(const Ref<T>& r) {
    T* p = r.get();
    // A reference that no longer yields an object is written as null, the same as one that was
    // never set.
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return PathJson(p);
    } else {
      return PathJson(&p->gameObject());
    }
  }
  static Ref<T> From(const Json& j) {
    GameObject* go = ObjectFromPathJson(j);
    if (!go) return {};
    if constexpr (std::is_same_v<T, GameObject>) {
      return Ref<T>(go);
    } else {
      T* c = go->GetComponent<T>();
      // The object exists but lacks the component; this is reported rather than read as an empty
      // reference.
      if (!c) throw FieldError("object has no " + std::string(T::kTypeName));
      return Ref<T>(c);
    }
  }
};

// Elements convert through their own JsonConv, so lists of lists or of references work too. The
// result is built apart, and a bad element throws before the caller's field is touched.
template <class V>
struct JsonConv<std::vector<V>> {
  static constexpr const char* kType = "list";
  static Json To(const std::vector<V>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(JsonConv<V>::To(e));
    return a;
  }
  static std::vector<V> From(const Json& j) {
    if (!j.is_array()) throw FieldError("expected a list");
    std::vector<V> out;
    for (const auto& e : j) out.push_back(JsonConv<V>::From(e));
    return out;
  }
};

template <class V, size_t N>
struct JsonConv<std::array<V, N>> {
  static constexpr const char* kType = "list";
  static Json To(const std::array<V, N>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(JsonConv<V>::To(e));
    return a;
  }
  static std::array<V, N> From(const Json& j) {
    // The size is part of the type, so a shorter list is not padded and a longer one is not cut.
    if (!j.is_array() || j.size() != N) throw FieldError("expected a list of " + std::to_string(N));
    std::array<V, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = JsonConv<V>::From(j[i]);
    return out;
  }
};

// ---- type descriptions ----
struct FieldInfo {
  std::string name;
  // The kType of the converter, a broad label: integers of every width are "int", and vectors and
  // arrays are both "list".
  std::string type;
  bool isStatic = false;
  std::function<Json(Component* self)> get;  // self is null for class-wide fields
  std::function<void(Component* self, const Json&)> set;  // empty when read-only
};

struct MethodInfo {
  std::string name;
  // The number of parameters. call itself complains about missing arguments but ignores extra
  // ones, so a caller that wants an exact match compares with this first.
  size_t arity = 0;
  // args is a list in parameter order. The result is null for functions that return void, and self
  // is not used for class-wide ones.
  std::function<Json(Component* self, const Json& args)> call;
};

struct TypeInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Both lookups return null for an unknown name and the first entry when a name was added twice.
  // The pointer refers into the vector, so adding entries can invalidate it.
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
};

class TypeRegistry {
 public:
  // Finds only types that Ensure has already entered; it cannot create one from a name and returns
  // null instead.
  static TypeInfo* Find(std::string_view typeName);
  static std::vector<const TypeInfo*> All();
  template <class T>
  static TypeInfo& Ensure();

 private:
  static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Map();
};

namespace detail {
// Converts one argument to the parameter's type without const and reference: for const
// std::string& it makes a std::string that lives until the call is over.
template <class A>
std::decay_t<A> ArgFromJson(const Json& args, size_t i) {
  if (i >= args.size()) throw FieldError("missing argument " + std::to_string(i));
  return JsonConv<std::decay_t<A>>::From(args[i]);
}
// Drops const and reference from the result type to choose the converter, so a method returning
// const Vector3& is written like a Vector3.
template <class R>
Json ResultToJson(R&& r) {
  return JsonConv<std::decay_t<R>>::To(r);
}
}  // namespace detail

// The builder handed to T::Reflect. Each call appends one entry and returns the builder, so calls
// can be chained. It keeps a reference to the TypeInfo and must not outlive it.
template <class T>
class Reflector {
 public:
  explicit Reflector(TypeInfo& info) : info_(info) {}

  // B is T or a base of T (members declared in a base class have the base's pointer type).
  template <class V, class B>
  Reflector& Field(std::string name, V B::*member) {
    static_assert(std::is_base_of_v<B, T>, "member of an unrelated class");
    FieldInfo f{std::move(name), JsonConv<V>::kType, false, {}, {}};
    // Only the member pointer is captured; the object arrives with each call, so one entry serves
    // all instances.
    f.get = [member](Component* self) { return JsonConv<V>::To(static_cast<T*>(self)->*member); };
    // The conversion finishes before the assignment, so JSON that does not fit leaves the old
    // value in place.
    f.set = [member](Component* self, const Json& j) { static_cast<T*>(self)->*member = JsonConv<V>::From(j); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // Leaves set empty. Test it before calling, since an empty std::function throws
  // std::bad_function_call.
  template <class V, class B>
  Reflector& ReadOnly(std::string name, V B::*member) {
    static_assert(std::is_base_of_v<B, T>, "member of an unrelated class");
    FieldInfo f{std::move(name), JsonConv<V>::kType, false, {}, {}};
    f.get = [member](Component* self) { return JsonConv<V>::To(static_cast<T*>(self)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A field read and written through accessors.
  template <class G, class S = std::nullptr_t>
  Reflector& Property(std::string name, G getter, S setter = nullptr) {
    using V = std::decay_t<std::invoke_result_t<G, T&>>;
    FieldInfo f{std::move(name), JsonConv<V>::kType, false, {}, {}};
    f.get = [getter](Component* self) { return JsonConv<V>::To(std::invoke(getter, *static_cast<T*>(self))); };
    // Without a setter S is nullptr_t, and the property is read-only in the same way as ReadOnly.
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      f.set = [setter](Component* self, const Json& j) {
        // The JSON is converted to the getter's type V, which must then be acceptable to the
        // setter's parameter.
        std::invoke(setter, *static_cast<T*>(self), JsonConv<V>::From(j));
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // Stores the address, so the variable must live as long as the registry, as a static member
  // does. The object pointer is ignored, and null is fine.
  template <class V>
  Reflector& StaticField(std::string name, V* variable) {
    FieldInfo f{std::move(name), JsonConv<V>::kType, true, {}, {}};
    f.get = [variable](Component*) { return JsonConv<V>::To(*variable); };
    f.set = [variable](Component*, const Json& j) { *variable = JsonConv<V>::From(j); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // The parameter types are deduced from the method pointer and give both the arity and the
  // converter of each argument. An overloaded method must be cast to one signature first.
  template <class R, class B, class... A>
  Reflector& Method(std::string name, R (B::*fn)(A...)) {
    static_assert(std::is_base_of_v<B, T>, "method of an unrelated class");
    MethodInfo m{std::move(name), sizeof...(A), {}};
    m.call = [fn](Component* self, const Json& args) -> Json {
      return CallWith<R, A...>(fn, *static_cast<T*>(self), args, std::index_sequence_for<A...>{});
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }
  // The same for const methods, whose pointers have a different type and would not match the
  // overload above.
  template <class R, class B, class... A>
  Reflector& Method(std::string name, R (B::*fn)(A...) const) {
    static_assert(std::is_base_of_v<B, T>, "method of an unrelated class");
    MethodInfo m{std::move(name), sizeof...(A), {}};
    m.call = [fn](Component* self, const Json& args) -> Json {
      return CallWith<R, A...>(fn, *static_cast<T*>(self), args, std::index_sequence_for<A...>{});
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }
  // A class-wide operation.
  template <class R, class... A>
  Reflector& StaticMethod(std::string name, R (*fn)(A...)) {
    MethodInfo m{std::move(name), sizeof...(A), {}};
    m.call = [fn](Component*, const Json& args) -> Json {
      return CallStatic<R, A...>(fn, args, std::index_sequence_for<A...>{});
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  // Pairs each parameter type with its index, so that (int, float) reads args[0] as int and
  // args[1] as float. All arguments are converted before the method starts, so a bad one means it
  // does not run at all.
  template <class R, class... A, class F, size_t... I>
  static Json CallWith(F fn, T& self, const Json& args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (self.*fn)(detail::ArgFromJson<A>(args, I)...);
      // A void call has no value to convert, hence the separate branch and the null result.
      return nullptr;
    } else {
      return detail::ResultToJson((self.*fn)(detail::ArgFromJson<A>(args, I)...));
    }
  }
  // The same expansion as CallWith, for a plain function without an object.
  template <class R, class... A, class F, size_t... I>
  static Json CallStatic(F fn, const Json& args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      fn(detail::ArgFromJson<A>(args, I)...);
      return nullptr;
    } else {
      return detail::ResultToJson(fn(detail::ArgFromJson<A>(args, I)...));
    }
  }
  TypeInfo& info_;
};

// Describes T on the first call and returns the same TypeInfo afterwards. The static pointer
// exists once per T and saves the map lookup. The entry joins the map only after Reflect has
// returned, so a Reflect that throws leaves no half-filled type behind.
template <class T>
TypeInfo& TypeRegistry::Ensure() {
  static TypeInfo* cached = nullptr;
  if (cached) return *cached;
  auto& map = Map();
  auto it = map.find(T::kTypeName);
  if (it == map.end()) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::string(T::kTypeName);
    // A type without a matching Reflect still gets an entry with its name and empty lists. A
    // Reflect inherited from a base and written for Reflector<Base>& does not match, so T must
    // list the base's members itself.
    if constexpr (requires(Reflector<T>& r) { T::Reflect(r); }) {
      Reflector<T> r(*info);
      T::Reflect(r);
    }
    it = map.emplace(info->name, std::move(info)).first;
  }
  cached = it->second.get();
  return *cached;
}

// A free function, so that the registration macro has a plain template to instantiate explicitly.
template <class T>
TypeInfo& EnsureTypeInfo() {
  return TypeRegistry::Ensure<T>();
}

// Registers a component type (and its class-wide fields) at start-up. Use at global scope
// or inside namespace kestrel, in the type's .cpp.
#define KESTREL_REGISTER_CAT2(a, b) a##b
// The extra step expands __LINE__ before pasting; pasted directly, each use would produce the same
// name.
#define KESTREL_REGISTER_CAT(a, b) KESTREL_REGISTER_CAT2(a, b)
// Initialising the constant calls EnsureTypeInfo, and the comma expression then yields true. The
// line number keeps several uses in one source file apart, so put each on its own line.
#define KESTREL_REGISTER(Type)                                            \
  template ::kestrel::TypeInfo& ::kestrel::EnsureTypeInfo<Type>();        \
  namespace {                                                             \
  [[maybe_unused]] const bool KESTREL_REGISTER_CAT(kRegistered_, __LINE__) = \
      (::kestrel::EnsureTypeInfo<Type>(), true);                          \
  }

}  // namespace kestrel
