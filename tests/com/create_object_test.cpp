// CreateObject end to end with the test server library, and each way it can fail.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "cinelark/com.h"
#include "temp_registry.h"
#include "test_server.h"

namespace cinelark::com {
namespace {

namespace ts = test_server;
using testing::TempRegistry;

// Tests first write a class entry with Register, then create the object by its ProgID with Create.
// Both work on the registry that TempRegistry sets up, and Create asks for ts::kProgId whatever
// was registered.
class CreateObjectTest : public TempRegistry {
 protected:
  // Registers the test server the way its own DllRegisterServer does, but with the
  // fields given.
  void Register(const std::string& library, const Guid& clsid = ts::kClsid,
                const char* prog_id = ts::kProgId) {
    ClassEntry e;
    e.prog_id = prog_id;
    e.clsid = clsid;
    e.library = library;
    // A failed ASSERT_EQ returns from Register alone. The test body goes on to its next step.
    ASSERT_EQ(WriteClassEntry(e), Result::kOk) << LastErrorText();
  }
  // Checks the result code, and that the pointer is null exactly when `expected` is a failure.
  // Both checks are EXPECTs, so the object is returned even after a mismatch, and a test that goes
  // on to use it asserts that it is not null first.
  ComPtr<IDispatch> Create(Result expected) {
    Result r = Result::kOk;
    ComPtr<IDispatch> object = CreateObject(ts::kProgId, &r);
    EXPECT_EQ(r, expected) << ResultName(r) << ": " << LastErrorText();
    EXPECT_EQ(object == nullptr, Failed(expected));
    return object;
  }
};

TEST_F(CreateObjectTest, CreatesAndCallsTheRegisteredClass) {
  Register(CINELARK_TEST_SERVER);
  ComPtr<IDispatch> object = Create(Result::kOk);
  ASSERT_TRUE(object);

  MemberId add = 0;
  ASSERT_EQ(GetMemberId(object.Get(), u"add", &add), Result::kOk);
  // The ID found by name must equal the server's constant, since the calls below use such
  // constants without a lookup.
  EXPECT_EQ(add, ts::kAdd);
  Variant result;
  ASSERT_EQ(CallMethod(object.Get(), add, {Variant::FromLong(40), Variant::FromLong(2)}, &result),
            Result::kOk);
  EXPECT_EQ(result, Variant::FromLong(42));

  ExceptionInfo ex;
  EXPECT_EQ(CallMethod(object.Get(), ts::kRaise, {Variant::FromLong(453)}, nullptr, &ex),
            Result::kExceptionOccurred);
  // The argument of the call comes back as the error number, so 453 has to survive the way through
  // the library as a value and not as a C++ exception.
  EXPECT_EQ(ex.number, 453);
  EXPECT_EQ(CallMethod(object.Get(), 12345, {}), Result::kMemberNotFound);
  EXPECT_EQ(CallMethod(object.Get(), ts::kAdd, {Variant::FromUtf8("x"), Variant::FromLong(1)}),
            Result::kTypeMismatch);
}

TEST_F(CreateObjectTest, HandsOutTheWidgetAndTheDefaultInterface) {
  Register(CINELARK_TEST_SERVER);
  ComPtr<IDispatch> object = Create(Result::kOk);
  ASSERT_TRUE(object);
  auto control = object.As<IWindowedControl>();
  ASSERT_TRUE(control);
  void* widget = nullptr;
  ASSERT_EQ(control->GetWidget(&widget), Result::kOk);
  EXPECT_NE(widget, nullptr);
  ComPtr<IDispatch> dual;
  // The interface is asked for by its own ID but received as an IDispatch. SameObject decides the
  // identity because two interface pointers of one COM object need not be equal.
  ASSERT_EQ(object->QueryInterface(ts::kDefaultIid, dual.OutVoid()), Result::kOk);
  EXPECT_TRUE(SameObject(dual.Get(), object.Get()));
}

TEST_F(CreateObjectTest, EventSinkSeesEventsAndChangesTheByRefArgument) {
  Register(CINELARK_TEST_SERVER);
  ComPtr<IDispatch> object = Create(Result::kOk);
  ASSERT_TRUE(object);
  std::vector<MemberId> events;
  // The sink holds `events` by reference. Its write through StringRefPointer changes the string
  // that the server passed by reference, not a copy in the Variant.
  ComPtr<IDispatch> sink = MakeObject<FunctionSink>([&](MemberId id, std::span<const Variant> a) {
    events.push_back(id);
    *a[0].StringRefPointer() = u"renamed";
    return Result::kOk;
  });
  Cookie cookie = 0;
  ASSERT_EQ(Advise(object.Get(), ts::kEventIid, sink.Get(), &cookie), Result::kOk);
  Variant result;
  ASSERT_EQ(CallMethod(object.Get(), ts::kFire, {}, &result), Result::kOk);
  // The method's result and the property read afterwards both carry the sink's text, so the server
  // must take the argument back after raising the event.
  EXPECT_EQ(result, Variant::FromUtf8("renamed"));
  EXPECT_EQ(events, std::vector<MemberId>{ts::kRenamed});
  ASSERT_EQ(GetProperty(object.Get(), ts::kName, &result), Result::kOk);
  EXPECT_EQ(result, Variant::FromUtf8("renamed"));
  EXPECT_EQ(Unadvise(object.Get(), ts::kEventIid, cookie), Result::kOk);
}

TEST_F(CreateObjectTest, ServerCountsLiveObjects) {
  Register(CINELARK_TEST_SERVER);
  void* handle = nullptr;
  ASSERT_EQ(LoadServerLibrary(CINELARK_TEST_SERVER, &handle), Result::kOk);
  // The count read through this handle is the one CreateObject changes, because the dynamic loader
  // maps a library file once per process.
  auto can_unload = reinterpret_cast<CanUnloadNowFunction>(dlsym(handle, kCanUnloadNowSymbol));
  ASSERT_NE(can_unload, nullptr);
  // kOk means that no object is alive and kFalse that one still is. The answers run kOk, kFalse,
  // kOk as the object is created and released.
  EXPECT_EQ(FromCode(can_unload()), Result::kOk);
  ComPtr<IDispatch> object = Create(Result::kOk);
  EXPECT_EQ(FromCode(can_unload()), Result::kFalse);
  object.Reset();
  EXPECT_EQ(FromCode(can_unload()), Result::kOk);
}

TEST_F(CreateObjectTest, ReadsResourcesOfARegisteredClass) {
  Register(CINELARK_TEST_SERVER);
  const void* data = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(GetClassResource(ts::kProgId, ts::kResourceId, &data, &size), Result::kOk);
  // The string is built with an explicit size, so the resource need not end in a zero byte.
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), ts::kResourceText);
  EXPECT_EQ(GetClassResource(ts::kProgId, 1, &data, &size), Result::kResourceNotFound);
  // `data` still held the pointer from the first lookup, so null here shows that a failed lookup
  // clears it.
  EXPECT_EQ(data, nullptr);
}

TEST_F(CreateObjectTest, UnregisteredClass) {
  // Register is not called here, so the ProgID has no entry, and the error text must name it.
  Create(Result::kClassNotRegistered);
  EXPECT_NE(LastErrorText().find(ts::kProgId), std::string::npos);
}

struct FailureCase {
  const char* what;
  std::string library;
  Guid clsid;
  Result result;
  const char* text;  // expected in LastErrorText
  // GoogleTest finds PrintTo through the argument's type and prints the label instead of the raw
  // bytes of the struct.
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }
};

class CreateFailureTest : public CreateObjectTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CreateFailureTest, IsAClearErrorWithAText) {
  const FailureCase& c = GetParam();
  Register(c.library, c.clsid);
  Create(c.result);
  EXPECT_NE(LastErrorText().find(c.text), std::string::npos) << LastErrorText();
}

// Each case gets one step further than the one before: no file, a file that does not load, a
// library without the entry point, a class it has no factory for, and a factory that fails. The
// differing texts show which step stopped the creation.
INSTANTIATE_TEST_SUITE_P(
    CreateObject, CreateFailureTest,
    ::testing::Values(FailureCase{"missing library", "/nonexistent/libGone.so", ts::kClsid,
                                  Result::kLoadFailed, "does not exist"},
                      FailureCase{"not a library", CINELARK_SOURCE_DIR "/tests/com/test_server.h",
                                  ts::kClsid, Result::kLoadFailed, "cannot load"},
                      FailureCase{"library without exports", CINELARK_TEST_NO_EXPORTS, ts::kClsid,
                                  Result::kEntryPointMissing, "DllGetClassObject"},
                      FailureCase{"class not served", CINELARK_TEST_SERVER, ts::kUnknownClsid,
                                  Result::kClassNotAvailable, "class factory"},
                      FailureCase{"factory fails", CINELARK_TEST_SERVER, ts::kFailingClsid,
                                  Result::kOutOfMemory, "could not be created"}));

TEST_F(CreateObjectTest, RelativeLibraryPathIsTakenFromTheEntrysFolderNeverSearched) {
  // A bare name is never handed to the loader's own search: it names a file beside the
  // entry, and there is none.
  const std::string clsid = "clsid=" + ts::kClsid.ToString() + "\n";
  // The entry is written by hand, so the library line reaches the reader exactly as given here.
  WriteFile(UserDir() / "cinelark.testserver.entry",
            clsid + "library=libcinelark-com-test-server.so\n");
  Create(Result::kLoadFailed);
  EXPECT_NE(LastErrorText().find((UserDir() / "libcinelark-com-test-server.so").string()),
            std::string::npos)
      << LastErrorText();

  // A path relative to the entry's folder reaches the library wherever the two lie.
  const std::filesystem::path relative = std::filesystem::relative(CINELARK_TEST_SERVER, UserDir());
  // This replaces the entry that just failed, so the next Create has to read the file again and
  // must not reuse the earlier failure.
  WriteFile(UserDir() / "cinelark.testserver.entry", clsid + "library=" + relative.string() + "\n");
  EXPECT_TRUE(Create(Result::kOk));
}

}  // namespace
}  // namespace cinelark::com
