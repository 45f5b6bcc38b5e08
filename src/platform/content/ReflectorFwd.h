#pragma once

// What a component's or a record's header needs to declare how content reads it, without the
// reading machinery (and the JSON library under it), which only the .cpp that defines Reflect
// includes (platform/content/Reflector.h):
//   static void Reflect(Reflector<T>& r);        static void Reflect(RecordReflector<S>& r);
//   bool CheckContent(ContentCheck& check) const;
//   template <> struct sk::EnumNames<E> { static constexpr std::pair<std::string_view, E> kValues[] = {...}; };

#include <string_view>
#include <utility>

namespace sk {

template <class T>
class Reflector;
template <class S>
class RecordReflector;
class ContentCheck;

// Names of an enum's values in content: specialise with
// `static constexpr std::pair<std::string_view, E> kValues[] = {...};`
template <class E>
struct EnumNames;

}  // namespace sk
