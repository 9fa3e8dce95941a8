/*
 * Gives a control a name that a screen reader can speak, by wrapping the system's accessible
 * object for it. answer_accessibility takes a WM_GETOBJECT request, has oleacc create the standard
 * object, wraps it in a NamedAccessible and turns the wrapper into the message's result. The
 * wrapper answers for the control's own name and forwards the other accessibility questions to the
 * object inside. The system functions sit in one shared table, and if one is missing the request
 * is refused before any object is made.
 */
#include "win32/accessible_name.h"

#include <oleacc.h>

#include "win32/system_function.h"

namespace quillet::win32 {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to this file.
const IID accessible_interface = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

namespace {

// The accessibility and COM functions, loaded when a screen reader first asks.
struct Accessibility {
    using Initialize = HRESULT(WINAPI*)(LPVOID, DWORD);
    using CreateStandard = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using Result = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using AllocateString = BSTR(WINAPI*)(const OLECHAR*);

    Initialize initialize = system_function<Initialize>(L"ole32.dll", "CoInitializeEx");
    CreateStandard create_standard =
        system_function<CreateStandard>(L"oleacc.dll", "CreateStdAccessibleObject");
    Result result = system_function<Result>(L"oleacc.dll", "LresultFromObject");
    AllocateString allocate_string =
        system_function<AllocateString>(L"oleaut32.dll", "SysAllocString");

    // One null pointer refuses the whole feature. get_accName calls allocate_string without a
    // check of its own, relying on no wrapper being made unless this was true.
    bool ready() const {
        return initialize != nullptr && create_standard != nullptr && result != nullptr &&
               allocate_string != nullptr;
    }
};

// Fills the table once, on the first call, and hands out the same table afterwards. CoInitializeEx
// therefore runs only on the thread that makes the first call.
const Accessibility& accessibility() {
    static const Accessibility functions = [] {
        Accessibility loaded;
        // The answer is marshalled to the screen reader through COM, in this thread's
        // apartment; a thread that has one already keeps it.
        if (loaded.initialize != nullptr) {
            loaded.initialize(nullptr, COINIT_APARTMENTTHREADED);
        }
        return loaded;
    }();
    return functions;
}

// The system's accessible object of a control, with a name of ours. Everything but the name
// of the control itself is the system's answer.
class NamedAccessible final : public IAccessible {
  public:
    // Takes over the caller's reference to inner without an AddRef; the matching Release comes
    // when the wrapper's own count reaches 0.
    NamedAccessible(IAccessible* inner, const wchar_t* name) : inner_(inner), name_(name) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // These three lead back to the wrapper: passing a request for IAccessible on to the inner
        // object would give the reader an interface that answers without name_.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) ||
            IsEqualIID(id, accessible_interface)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // IOleWindow, IEnumVARIANT and the rest come from the system's object.
        return inner_->QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because the return still needs the count after delete this has ended the
        // life of the members.
        const long left = --references_;
        if (left == 0) {
            inner_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return inner_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong) override {
        return inner_->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        // CHILDID_SELF (0) in a VT_I4 variant means the control itself; another child, such as 1,
        // is asked of the inner object. The caller gets a fresh BSTR, which it must free.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) {
            *name = accessibility().allocate_string(name_);
            return *name != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return inner_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return inner_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return inner_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return inner_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return inner_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return inner_->accDoDefaultAction(child);
    }
    // Leaves name_ alone: whatever the inner object does with the new text, get_accName for the
    // control itself goes on returning name_.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

  private:
    ~NamedAccessible() = default;

    long references_ = 1;
    IAccessible* inner_;
    // Borrowed, not copied: it is read at each request for the name, which may come long after
    // answer_accessibility has returned.
    const wchar_t* name_;
};

}  // namespace

bool answer_accessibility(HWND control, const wchar_t* name, WPARAM w, LPARAM l, LRESULT& result) {
    // Object ids are 32-bit values, OBJID_CLIENT being 0xFFFFFFFC (-4). Cutting l to a LONG makes
    // the comparison hold in a 64-bit program whether or not the upper half was sign-extended.
    if (static_cast<LONG>(l) != OBJID_CLIENT) {
        return false;
    }
    const Accessibility& functions = accessibility();
    IAccessible* inner = nullptr;
    // ready() is tested first so that create_standard is not called through a null pointer. On a
    // false return, result is left untouched.
    if (!functions.ready() ||
        FAILED(functions.create_standard(control, OBJID_CLIENT, accessible_interface,
                                         reinterpret_cast<void**>(&inner))) ||
        inner == nullptr) {
        return false;
    }
    auto* named = new NamedAccessible(inner, name);
    result = functions.result(accessible_interface, w, named);
    // Drops the creator's reference, the 1 that references_ starts with. References taken on the
    // reader's behalf keep the wrapper alive; if there are none, it is deleted here and the inner
    // object released with it.
    named->Release();
    return true;
}

}  // namespace quillet::win32
