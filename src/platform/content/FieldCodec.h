#pragma once

// How each kind of field is read from content JSON and how its references are remapped when
// a tree is cloned. One FieldCodec per field type; records (plain structs with a static
// Reflect) and enums (with EnumNames) get theirs generically.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/ContentCheck.h"
#include "platform/content/ReadContext.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/math/Color.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace sk {

template <class M, class Enable = void>
struct FieldCodec;  // no codec: the field type cannot be authored

template <class M>
bool ReadField(const Json& value, M& out, ReadContext& ctx);

// The fields of one owner type (a component or a record), by name.
template <class Owner>
struct FieldTable {
  struct Entry {
    std::string name;
    std::function<bool(Owner&, const Json&, ReadContext&)> read;
    std::function<void(Owner&, const RefRemapper&)> remap;  // null: no references inside
  };
  std::vector<Entry> entries;
  std::string ownerName;
  // The owner's CheckContent, if it has one: run once every reference of the file is set.
  std::function<bool(const Owner&, ContentCheck&)> check;

  bool HasRefs() const {
    for (const Entry& e : entries)
      if (e.remap) return true;
    return false;
  }

  const Entry* Find(std::string_view name) const {
    for (const Entry& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }

  // Reads every key of `object` (except `skip`); unknown keys are errors.
  bool ReadObject(Owner& owner, const Json& object, ReadContext& ctx,
                  std::initializer_list<std::string_view> skip = {}) const {
    if (!object.is_object()) return ctx.Fail("an object with the fields of " + ownerName, object);
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool skipped = false;
      for (std::string_view s : skip) skipped = skipped || it.key() == s;
      if (skipped) continue;
      ReadContext::Key key(ctx, it.key());
      const Entry* entry = Find(it.key());
      if (!entry)
        return ctx.Fail("a field of " + ownerName + "; '" + it.key() + "' is not one (known: " + Names() + ")");
      // A codec that throws (a library's conversion, an allocation) fails the read here,
      // where the field is still named, instead of unwinding through the game.
      try {
        if (!entry->read(owner, it.value(), ctx)) return false;
      } catch (const std::exception& e) {
        return ctx.Fail("a value " + ownerName + " can take (" + e.what() + ")", it.value());
      }
    }
    // Deferred after the owner's own references, which its reading deferred first. The owner
    // stays where it is until the file's references are resolved, as a reference target does.
    if (check)
      ctx.Defer([&owner, check = check](ReadContext& c) {
        ContentCheck contentCheck(c);
        return check(owner, contentCheck);
      });
    return true;
  }

  void Remap(Owner& owner, const RefRemapper& map) const {
    for (const Entry& e : entries)
      if (e.remap) e.remap(owner, map);
  }

  std::string Names() const {
    std::string out;
    for (const Entry& e : entries) out += (out.empty() ? "" : ", ") + e.name;
    return out.empty() ? "none" : out;
  }
};

template <class Owner, class M>
typename FieldTable<Owner>::Entry MakeFieldEntry(std::string name, M Owner::*member) {
  typename FieldTable<Owner>::Entry entry;
  entry.name = std::move(name);
  entry.read = [member](Owner& owner, const Json& value, ReadContext& ctx) {
    return ReadField(value, owner.*member, ctx);
  };
  if constexpr (FieldCodec<M>::kHasRefs)
    entry.remap = [member](Owner& owner, const RefRemapper& map) { FieldCodec<M>::Remap(owner.*member, map); };
  return entry;
}

// Builds the field table of a plain record from its static Reflect.
template <class S>
class RecordReflector {
 public:
  explicit RecordReflector(FieldTable<S>& table) : table_(table) {}
  template <class M>
  RecordReflector& Field(std::string name, M S::*member) {
    table_.entries.push_back(MakeFieldEntry(std::move(name), member));
    return *this;
  }

 private:
  FieldTable<S>& table_;
};

template <class S>
concept ReflectedRecord = requires(RecordReflector<S>& r) { S::Reflect(r); };

template <class S>
const FieldTable<S>& RecordFields() {
  static const FieldTable<S> table = [] {
    FieldTable<S> t;
    t.ownerName = DemangledName(typeid(S).name());
    RecordReflector<S> reflector(t);
    S::Reflect(reflector);
    if constexpr (CheckedContent<S>)
      t.check = [](const S& value, ContentCheck& check) { return value.CheckContent(check); };
    return t;
  }();
  return table;
}

template <class M>
bool ReadField(const Json& value, M& out, ReadContext& ctx) {
  ReadContext::FileScope scope(ctx, value);
  if (!scope.value()) return false;
  return FieldCodec<M>::Read(*scope.value(), out, ctx);
}

// ---- plain values ---------------------------------------------------------------------------

template <class M>
struct PlainCodec {
  static constexpr bool kHasRefs = false;
  static void Remap(M&, const RefRemapper&) {}
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
  static bool Read(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("a boolean", j);
    out = j.get<bool>();
    return true;
  }
};

template <>
struct FieldCodec<int> : PlainCodec<int> {
  static bool Read(const Json& j, int& out, ReadContext& ctx) {
    if (!j.is_number_integer()) return ctx.Fail("an integer", j);
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ||
        (j.is_number_unsigned() &&
         j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())))
      return ctx.Fail("a 32-bit integer", j);
    out = static_cast<int>(v);
    return true;
  }
};

template <>
struct FieldCodec<float> : PlainCodec<float> {
  static bool Read(const Json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("a number", j);
    // JSON numbers are doubles; past a float's range the conversion is undefined.
    const double v = j.get<double>();
    if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
      return ctx.Fail("a number within the range of a float (about 3.4e38)", j);
    out = static_cast<float>(v);
    return true;
  }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
  static bool Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("a string", j);
    out = j.get<std::string>();
    return true;
  }
};

// True only once all `count` values are written: callers read them uninitialised otherwise.
inline bool ReadFloats(const Json& j, float* out, std::size_t count, ReadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != count) {
    ctx.Fail(what, j);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    ReadContext::Key key(ctx, i);
    if (!ReadField(j[i], out[i], ctx)) return false;
  }
  return true;
}

template <>
struct FieldCodec<Vector2> : PlainCodec<Vector2> {
  static bool Read(const Json& j, Vector2& out, ReadContext& ctx) {
    float v[2];
    if (!ReadFloats(j, v, 2, ctx, "an array of 2 numbers [x, y]")) return false;
    out = {v[0], v[1]};
    return true;
  }
};

template <>
struct FieldCodec<Vector3> : PlainCodec<Vector3> {
  static bool Read(const Json& j, Vector3& out, ReadContext& ctx) {
    float v[3];
    if (!ReadFloats(j, v, 3, ctx, "an array of 3 numbers [x, y, z]")) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }
};

// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> : PlainCodec<Quaternion> {
  static bool Read(const Json& j, Quaternion& out, ReadContext& ctx) {
    float v[3];
    if (!ReadFloats(j, v, 3, ctx, "Euler angles in degrees [x, y, z]")) return false;
    out = Quaternion::Euler(v[0], v[1], v[2]);
    return true;
  }
};

// Written as {"x": .., "y": .., "width": .., "height": ..}; keys left out keep their value.
template <>
struct FieldCodec<Rect> : PlainCodec<Rect> {
  static bool Read(const Json& j, Rect& out, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("a rectangle {\"x\", \"y\", \"width\", \"height\"}", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      ReadContext::Key key(ctx, it.key());
      float* field = it.key() == "x"        ? &out.x
                     : it.key() == "y"      ? &out.y
                     : it.key() == "width"  ? &out.width
                     : it.key() == "height" ? &out.height
                                            : nullptr;
      if (!field) return ctx.Fail("x, y, width or height; '" + it.key() + "' is not one");
      if (!ReadField(it.value(), *field, ctx)) return false;
    }
    return true;
  }
};

template <>
struct FieldCodec<Color> : PlainCodec<Color> {
  static bool Read(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
      auto parsed = Color::FromHex(j.get<std::string>());
      if (!parsed) return ctx.Fail("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
      out = *parsed;
      return true;
    }
    float v[4] = {0, 0, 0, 1};
    if (j.is_array() && j.size() == 3) {
      if (!ReadFloats(j, v, 3, ctx, "a colour [r, g, b] or [r, g, b, a]")) return false;
    } else if (!ReadFloats(j, v, 4, ctx, "a colour \"#RRGGBB\", [r, g, b] or [r, g, b, a]")) {
      return false;
    }
    out = Color{v[0], v[1], v[2], v[3]};
    return true;
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
  static bool Read(const Json& j, E& out, ReadContext& ctx) {
    std::string names;
    for (const auto& [name, value] : EnumNames<E>::kValues) {
      if (j.is_string() && j.get<std::string>() == name) {
        out = value;
        return true;
      }
      if (j.is_number_integer() && j.get<std::int64_t>() == static_cast<std::int64_t>(value)) {
        out = value;
        return true;
      }
      names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return ctx.Fail("one of " + names, j);
  }
};

// ---- containers and records -----------------------------------------------------------------

template <class M>
struct FieldCodec<std::vector<M>> {
  static constexpr bool kHasRefs = FieldCodec<M>::kHasRefs;
  static bool Read(const Json& j, std::vector<M>& out, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("an array", j);
    out.assign(j.size(), M{});
    for (std::size_t i = 0; i < j.size(); ++i) {
      ReadContext::Key key(ctx, i);
      if (!ReadField(j[i], out[i], ctx)) return false;
    }
    return true;
  }
  static void Remap(std::vector<M>& values, const RefRemapper& map) {
    if constexpr (kHasRefs)
      for (M& v : values) FieldCodec<M>::Remap(v, map);
  }
};

template <ReflectedRecord S>
struct FieldCodec<S> {
  // Records may hold references; remapping walks them (cheap when they hold none).
  static constexpr bool kHasRefs = true;
  static bool Read(const Json& j, S& out, ReadContext& ctx) { return RecordFields<S>().ReadObject(out, j, ctx); }
  static void Remap(S& value, const RefRemapper& map) { RecordFields<S>().Remap(value, map); }
};

// ---- references -----------------------------------------------------------------------------

// "Path/To/Object", "#id" or "@Template"; a component reference names the object that carries
// it, with "[n]" to pick the n-th component of that type on it.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr bool kHasRefs = true;
  static bool Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    if (!j.is_string()) return ctx.Fail("a reference (\"Path/To/Object\", \"#id\" or \"@Template\")", j);
    std::string reference = j.get<std::string>();
    Ref<T>* target = &out;
    ctx.Defer([target, reference](ReadContext& c) { return Resolve(reference, *target, c); });
    return true;
  }

  static bool Resolve(std::string reference, Ref<T>& out, ReadContext& ctx) {
    std::size_t index = 0;
    if constexpr (!std::is_same_v<T, GameObject>) {
      if (const auto open = reference.rfind('['); open != std::string::npos && reference.back() == ']') {
        try {
          index = std::stoul(reference.substr(open + 1, reference.size() - open - 2));
        } catch (...) {
          return ctx.Fail("a component index like \"Object[1]\" in \"" + reference + "\"");
        }
        reference = reference.substr(0, open);
      }
    }
    GameObject* object = ctx.FindObject(reference);
    if (!object) return ctx.Fail("a reference to an existing object; nothing is at \"" + reference + "\"");
    if constexpr (std::is_same_v<T, GameObject>) {
      out = Ref<GameObject>(object);
    } else {
      std::vector<T*> found = object->GetComponents<T>();
      if (index >= found.size())
        return ctx.Fail("a " + DemangledName(typeid(T).name()) + " on \"" + reference + "\" (it has " +
                        std::to_string(found.size()) + ")");
      out = Ref<T>(found[index]);
    }
    return true;
  }

  static void Remap(Ref<T>& ref, const RefRemapper& map) { ref = Ref<T>::FromId(map.Map(ref.Id())); }
};

}  // namespace sk
