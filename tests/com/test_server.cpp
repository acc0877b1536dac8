// A small component server for the tests: one dispatch class with events and a widget
// stand-in, a class whose factory fails, and the server exports.
#include "test_server.h"

#include <cstring>

#include "cinelark/com.h"

namespace com = cinelark::com;
namespace ts = com::test_server;
using com::Result;

namespace {

// Counts the live TestObjects through their constructor and destructor, and is lent to each
// factory DllGetClassObject makes. DllCanUnloadNow answers from it, so both counting calls must
// stay paired.
com::ServerLifetime g_lifetime;
// Only the address matters: GetWidget hands it out as an opaque pointer and nothing here reads the
// value.
int g_widget_stand_in = 0;

class TestObject final
    : public com::DispatchObject<TestObject, com::IDispatch, com::IConnectionPointContainer,
                                 com::IWindowedControl> {
 public:
  // The connection point is made before the object is counted. If making it throws, neither this
  // body nor the destructor runs, and the count stays balanced.
  TestObject() : events_(com::MakeObject<com::ConnectionPoint>(ts::kEventIid)) {
    g_lifetime.ObjectCreated();
  }
  // A client may still hold the connection point that FindConnectionPoint gave it, so dropping
  // events_ alone need not end the sinks' subscriptions; they are removed explicitly.
  ~TestObject() override {
    events_->UnadviseAll();
    g_lifetime.ObjectDestroyed();
  }

  // One table, built on the first call, serves all instances. That is why the handlers receive the
  // object as a parameter and capture nothing.
  static const com::DispatchTable<TestObject>& Table() {
    using T = com::DispatchTable<TestObject>;
    using com::ValueType;
    static const T kTable(
        ts::kDefaultIid, "_TestServer",
        {
            T::Method(ts::kAdd, "Add", ValueType::kLong,
                      {com::ByVal("a", ValueType::kLong), com::ByVal("b", ValueType::kLong)},
                      [](TestObject&, com::Args& a) {
                        // Arguments are read by position in the declared order, a at 0 and b at 1,
                        // so Add(2, 3) gives 5.
                        return com::Variant::FromLong(a.GetLong(0) + a.GetLong(1));
                      }),
            T::Method(ts::kFire, "Fire", ValueType::kString, {},
                      [](TestObject& self, com::Args&) {
                        // The sink gets a reference to name_ itself and may rewrite it. The return
                        // value is read after the event, so it shows the sink's change, and the
                        // result of raising is ignored.
                        const com::Variant arg = com::Variant::RefString(&self.name_);
                        (void)self.events_->Raise(ts::kRenamed, {&arg, 1});
                        return com::Variant::FromString(self.name_);
                      }),
            T::Method(ts::kRaise, "Raise", ValueType::kVoid,
                      {com::ByVal("number", ValueType::kLong)},
                      [](TestObject&, com::Args& a) -> com::Variant {
                        // The return type is spelled out because a body that only throws would
                        // otherwise be deduced as void.
                        throw com::Exception(a.GetLong(0), "raised on request");
                      }),
            T::Property(
                ts::kName, "Name", ValueType::kString,
                [](TestObject& self, com::Args&) { return com::Variant::FromString(self.name_); },
                [](TestObject& self, com::Args& a) { self.name_ = a.GetString(0); }),
        });
    return kTable;
  }

  // The output is cleared before the id is compared, so an unknown id leaves null behind. On
  // success the temporary pointer's reference passes to the caller, who must release it.
  Result FindConnectionPoint(const com::Guid& iid, com::IConnectionPoint** point) override {
    if (!point) return Result::kNullPointer;
    *point = nullptr;
    if (iid != ts::kEventIid) return Result::kNoInterface;
    *point = com::ComPtr<com::IConnectionPoint>(events_).Detach();
    return Result::kOk;
  }

  Result GetWidget(void** widget) override {
    if (!widget) return Result::kNullPointer;
    *widget = &g_widget_stand_in;
    return Result::kOk;
  }

 protected:
  // The default interface has an id of its own but no C++ class here, so its id is answered with
  // the IDispatch pointer.
  Result QueryOtherInterface(const com::Guid& iid, void** out) override {
    if (iid != ts::kDefaultIid) return Result::kNoInterface;
    *out = static_cast<com::IDispatch*>(this);
    // The caller receives an owned reference. Without this count its later Release would destroy
    // the object too early.
    AddRef();
    return Result::kOk;
  }

 private:
  com::ComPtr<com::ConnectionPoint> events_;
  std::u16string name_ = u"test";
};

Result CreateFailing(const com::Guid&, void** out) {
  *out = nullptr;
  return Result::kOutOfMemory;
}

com::ClassEntry Entry() {
  com::ClassEntry e;
  e.prog_id = ts::kProgId;
  e.clsid = ts::kClsid;
  // The address of a function in this library leads to the library's own path, so the entry names
  // the copy that is running.
  e.library = com::LibraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
  e.type_library = "CinelarkTest";
  e.type_library_major = 1;
  e.type_library_minor = 0;
  e.type_library_help = "Cinelark test server";
  e.default_interface = ts::kDefaultIid;
  e.event_interface = ts::kEventIid;
  e.is_control = true;
  return e;
}

}  // namespace

std::int32_t DllRegisterServer() { return com::ToCode(com::WriteClassEntry(Entry())); }

// Success codes other than kOk are folded into kOk, while failures are passed on unchanged.
std::int32_t DllUnregisterServer() {
  const Result r = com::RemoveClassEntry(ts::kProgId);
  return com::ToCode(com::Succeeded(r) ? Result::kOk : r);
}

std::int32_t DllGetClassObject(const CinelarkGuid* clsid, const CinelarkGuid* iid, void** out) {
  if (!clsid || !iid || !out) return com::ToCode(Result::kNullPointer);
  *out = nullptr;
  const com::Guid wanted(*clsid);
  com::FunctionClassFactory::CreateFunction create = nullptr;
  if (wanted == ts::kClsid) create = com::CreateAs<TestObject>;
  if (wanted == ts::kFailingClsid) create = CreateFailing;
  if (!create) return com::ToCode(Result::kClassNotAvailable);
  // The local pointer drops its reference on return, so the factory survives only through the one
  // QueryInterface gives the caller. For an interface the factory lacks, it is destroyed here.
  auto factory = com::MakeObject<com::FunctionClassFactory>(create, &g_lifetime);
  return com::ToCode(factory->QueryInterface(com::Guid(*iid), out));
}

std::int32_t DllCanUnloadNow() { return com::ToCode(g_lifetime.CanUnload()); }

// The size leaves out the closing NUL, 15 for "toolbox picture". The data is a constant of the
// library, so the caller must not free it; an unknown id leaves both outputs as they were.
std::int32_t DllGetResource(std::int32_t id, const void** data, std::size_t* size) {
  if (!data || !size) return com::ToCode(Result::kNullPointer);
  if (id != ts::kResourceId) return com::ToCode(Result::kResourceNotFound);
  *data = ts::kResourceText;
  *size = std::strlen(ts::kResourceText);
  return com::ToCode(Result::kOk);
}
