// Type library text: one line per interface and member, parameters with their flags.
#include "cinelark/com/typelib.h"

#include <gtest/gtest.h>

namespace cinelark::com {
namespace {

TEST(TypeLibrary, DescribesEveryMemberWithItsParameters) {
  // The ids are deliberately not ascending, 0x60030018 before 0x60030008, so the expected text
  // also pins that members are written in the order given.
  const MemberInfo members[] = {
      {0x40030004, "Error", MemberKind::kProperty, ValueType::kLong, {}},
      {0x60030018,
       "CheckError",
       MemberKind::kMethod,
       ValueType::kString,
       {OptionalByRef("lErr", ValueType::kLong)}},
      {0x60030008,
       "OpenMovieWindow",
       MemberKind::kMethod,
       ValueType::kLong,
       {ByVal("sFileName", ValueType::kString), ByVal("bNewWindow", ValueType::kBoolean)}},
  };
  const InterfaceInfo interfaces[] = {
      {Guid::Parse("{5A1C9E77-2D3B-4F60-9C11-0A2B3C4D5E6F}").value(), "_cVideoPlayer", members}};
  const std::string text = FormatTypeLibrary({"Cinelark", 1, 0, "Cinelark", interfaces});
  // The return type stands before the parameters, and a parameter's flags before its type and
  // name. A member without parameters ends at its type, and the last line is closed by a newline
  // too.
  EXPECT_EQ(text,
            "library Cinelark 1.0 \"Cinelark\"\n"
            "interface {5A1C9E77-2D3B-4F60-9C11-0A2B3C4D5E6F} _cVideoPlayer\n"
            "property 0x40030004 Error Long\n"
            "method 0x60030018 CheckError String optional byref Long:lErr\n"
            "method 0x60030008 OpenMovieWindow Long String:sFileName Boolean:bNewWindow\n");
}

}  // namespace
}  // namespace cinelark::com
