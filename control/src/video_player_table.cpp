// The type information of cVideoPlayer: the member table of `_cVideoPlayer` that serves
// its IDispatch (names, IDs, parameters and types), expanded from the rows of
// cinelark/video_player_slots.h, and the events of `__cVideoPlayer`.
#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "c_video_player.h"
#include "cinelark/video_player_ids.h"

namespace cinelark {
namespace {

using com::Args;
using com::ByRef;
using com::ByVal;
using com::Variant;
using Self = cVideoPlayer;
using Table = com::DispatchTable<Self>;
using Row = Table::Row;
constexpr auto kLong = com::ValueType::kLong;
constexpr auto kString = com::ValueType::kString;
constexpr auto kBoolean = com::ValueType::kBoolean;

Variant Wrap(std::int32_t value) { return Variant::FromLong(value); }
Variant Wrap(com::Boolean value) { return Variant::FromBoolean(value); }
Variant Wrap(std::u16string value) { return Variant::FromString(std::move(value)); }

template <class T>
constexpr com::ValueType TypeOf() {
  if constexpr (std::is_same_v<T, std::int32_t>) return kLong;
  if constexpr (std::is_same_v<T, com::Boolean>) return kBoolean;
  if constexpr (std::is_same_v<T, std::u16string>) return kString;
}

// How a parameter of a slot is passed (see cinelark/video_player_slots.h): std::int32_t*
// (OptionalLong) is an optional Long by reference, std::int32_t& (LongRef) a Long by
// reference, the rest by value.
template <class P>
constexpr com::ParamInfo ParamOf(std::string_view name) {
  if constexpr (std::is_pointer_v<P>) {
    return com::OptionalByRef(name, TypeOf<std::remove_pointer_t<P>>());
  } else if constexpr (std::is_lvalue_reference_v<P> &&
                       !std::is_const_v<std::remove_reference_t<P>>) {
    return ByRef(name, TypeOf<std::remove_reference_t<P>>());
  } else {
    return ByVal(name, TypeOf<std::remove_cvref_t<P>>());
  }
}

// Argument `i` read as the slot's parameter type P; an omitted optional one is null.
template <class P>
decltype(auto) ArgOf(Args& a, std::size_t i) {
  using T = std::remove_cvref_t<P>;
  if constexpr (std::is_pointer_v<P>) {
    return a.Given(i) ? &a.LongRef(i) : nullptr;
  } else if constexpr (std::is_lvalue_reference_v<P> &&
                       !std::is_const_v<std::remove_reference_t<P>>) {
    return a.LongRef(i);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return a.GetLong(i);
  } else if constexpr (std::is_same_v<T, com::Boolean>) {
    return a.GetBoolean(i);
  } else {
    return a.GetString(i);
  }
}

// A slot of the control by its signature: its parameters for the type information and
// its call from checked arguments.
template <class M>
struct Slot;
template <class R, class... P>
struct Slot<R (Self::*)(P...)> {
  using Result = R;
  static constexpr std::size_t kArity = sizeof...(P);

  static com::ParamList Params(const std::array<std::string_view, kArity>& names) {
    return ParamsOf(names, std::index_sequence_for<P...>{});
  }
  template <auto M>
  static decltype(auto) Invoke(Self& self, Args& a) {
    return InvokeWith<M>(self, a, std::index_sequence_for<P...>{});
  }

 private:
  template <std::size_t... I>
  static com::ParamList ParamsOf(const std::array<std::string_view, kArity>& names,
                                 std::index_sequence<I...>) {
    return {ParamOf<P>(names[I])...};
  }
  template <auto M, std::size_t... I>
  static decltype(auto) InvokeWith(Self& self, Args& a, std::index_sequence<I...>) {
    return (self.*M)(ArgOf<P>(a, I)...);
  }
};

template <auto M>
Variant Call(Self& self, Args& a) {
  return Wrap(Slot<decltype(M)>::template Invoke<M>(self, a));
}

template <auto M>
void Put(Self& self, Args& a) {
  Slot<decltype(M)>::template Invoke<M>(self, a);
}

// The names of a row's parameter list as the preprocessor spells it: "(a, b, c)".
constexpr std::size_t CountNames(std::string_view list) {
  if (list == "()") return 0;
  std::size_t count = 1;
  for (const char c : list) count += c == ',' ? 1 : 0;
  return count;
}

template <std::size_t N>
std::array<std::string_view, N> NamesOf(std::string_view list) {
  std::array<std::string_view, N> names{};
  list = list.substr(1, list.size() - 2);
  for (std::string_view& name : names) {
    while (!list.empty() && list.front() == ' ') list.remove_prefix(1);
    const std::size_t comma = std::min(list.find(','), list.size());
    name = list.substr(0, comma);
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return names;
}

template <auto M>
Row MethodRow(com::MemberId id, std::string_view name, std::string_view names) {
  using S = Slot<decltype(M)>;
  return Table::Method(id, name, TypeOf<typename S::Result>(), S::Params(NamesOf<S::kArity>(names)),
                       &Call<M>);
}

// Each row's ID is the one published to hosts, and its names match its parameters.
#define CINELARK_CHECK_ID(name, id)      \
  static_assert((id) == member_id::name, \
                #name ": the row's ID differs from the one in cinelark/video_player_ids.h");
#define CINELARK_CHECK_PROPERTY(name, id, type, put_type) CINELARK_CHECK_ID(name, id)
#define CINELARK_CHECK_METHOD(name, id, result, params, names)             \
  CINELARK_CHECK_ID(name, id)                                              \
  static_assert(CountNames(#names) == Slot<decltype(&Self::name)>::kArity, \
                #name ": the parameter names do not match the parameters");
CINELARK_VIDEO_PLAYER_SLOTS(CINELARK_CHECK_PROPERTY, CINELARK_CHECK_METHOD)
#undef CINELARK_CHECK_ID
#undef CINELARK_CHECK_PROPERTY
#undef CINELARK_CHECK_METHOD

const Table& BuildTable() {
#define CINELARK_TABLE_PROPERTY(name, id, type, put_type) \
  Table::Property(id, #name, TypeOf<type>(), &Call<&Self::Get##name>, &Put<&Self::Put##name>),
#define CINELARK_TABLE_METHOD(name, id, result, params, names) \
  MethodRow<&Self::name>(id, #name, #names),
  static const Table kTable(
      _cVideoPlayer::kIid, "_cVideoPlayer",
      {CINELARK_VIDEO_PLAYER_SLOTS(CINELARK_TABLE_PROPERTY, CINELARK_TABLE_METHOD)});
#undef CINELARK_TABLE_PROPERTY
#undef CINELARK_TABLE_METHOD
  return kTable;
}

const std::array<com::MemberInfo, 6> kEvents{{
    {event_id::Error,
     "Error",
     com::MemberKind::kMethod,
     com::ValueType::kVoid,
     {ByVal("lErrNumber", kLong), ByVal("sErrMessage", kString)}},
    {event_id::OpenMedia,
     "OpenMedia",
     com::MemberKind::kMethod,
     com::ValueType::kVoid,
     {ByRef("sMediaFile", kString)}},
    {event_id::Play, "Play", com::MemberKind::kMethod, com::ValueType::kVoid, {}},
    {event_id::StopPlay, "StopPlay", com::MemberKind::kMethod, com::ValueType::kVoid, {}},
    {event_id::Pause, "Pause", com::MemberKind::kMethod, com::ValueType::kVoid, {}},
    {event_id::UnPause, "UnPause", com::MemberKind::kMethod, com::ValueType::kVoid, {}},
}};

}  // namespace

const com::DispatchTable<cVideoPlayer>& cVideoPlayer::Table() { return BuildTable(); }

const com::InterfaceInfo& VideoPlayerInterfaceInfo() { return BuildTable().Info(); }

const com::InterfaceInfo& VideoPlayerEventInfo() {
  static const com::InterfaceInfo kInfo{__cVideoPlayer::kIid, "__cVideoPlayer", kEvents};
  return kInfo;
}

}  // namespace cinelark
