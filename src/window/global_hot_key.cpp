/*
 * Grabs one key combination on the X11 root window and calls a callback when it is pressed.
 * Register turns the key name into a key symbol, finds a key code for it, grabs that code once for
 * each Caps Lock and Num Lock combination, and installs the object as a native event filter. The
 * destructor removes the filter and releases the grabs.
 */
#include "window/global_hot_key.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <map>

namespace qv {
namespace {

// Caps Lock and Num Lock must not stop the key: it is grabbed with each.
constexpr unsigned short kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                         XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// The first key code that produces `keysym` in the server's keyboard map.
unsigned char KeyCodeOf(xcb_connection_t* c, unsigned keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int first = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  // The reply holds keysyms_per_keycode symbols for each code from the minimum to the maximum key
  // code, in one flat array.
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, static_cast<xcb_keycode_t>(first), static_cast<uint8_t>(count)), nullptr);
  if (map == nullptr) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int per = map->keysyms_per_keycode;
  unsigned char found = 0;
  // The scan stops at the first code whose row holds the symbol; 0 means none did or the reply
  // failed.
  for (int k = 0; k < count && found == 0; ++k) {
    for (int i = 0; i < per; ++i) {
      if (syms[k * per + i] == keysym) {
        found = static_cast<unsigned char>(first + k);
        break;
      }
    }
  }
  // The reply is allocated by xcb and freed by the caller.
  std::free(map);
  return found;
}

}  // namespace

unsigned KeySymOf(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    // Letters are looked up as lower case, so 'A' and 'a' give the same symbol; digits give
    // themselves; other single characters are unknown.
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c);
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c);
    return 0;
  }
  if (name.size() >= 2 && name[0] == 'F') {
    const int n = std::atoi(name.c_str() + 1);
    // F1 to F12 map to consecutive codes from the base: "F5" gives the base plus 4; "F13" falls
    // through to the table and gives 0.
    if (n >= 1 && n <= 12) return 0xffbe + static_cast<unsigned>(n - 1);
  }
  static const std::map<std::string, unsigned> kNames = {
      {"BkSp", 0xff08}, {"Tab", 0xff09},  {"Esc", 0xff1b},   {"Enter", 0xff0d}, {"Space", 0x20},
      {"PgUp", 0xff55}, {"PgDn", 0xff56}, {"End", 0xff57},   {"Home", 0xff50},  {"Left", 0xff51},
      {"Up", 0xff52},   {"Right", 0xff53}, {"Down", 0xff54}, {"Ins", 0xff63},   {"Del", 0xffff}};
  const auto it = kNames.find(name);
  return it == kNames.end() ? 0 : it->second;
}

std::unique_ptr<TGlobalHotKey> TGlobalHotKey::Register(const TShortcutText& key, std::function<void()> pressed,
                                                       std::string* why) {
  auto fail = [why](const char* text) {
    if (why != nullptr) *why = text;
    return std::unique_ptr<TGlobalHotKey>();
  };
  if (key.Key.empty()) return fail("no hot key is set");
  const unsigned keysym = KeySymOf(key.Key);
  if (keysym == 0) return fail("the hot key names a key that cannot be grabbed");
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) {
    return fail("this session is not an X11 session; a global key is not available to programs here "
                "(a Wayland desktop can bind a key to the command QvEdit2 instead)");
  }
  xcb_connection_t* c = x11->connection();
  std::unique_ptr<TGlobalHotKey> hot(new TGlobalHotKey);
  hot->connection_ = c;
  hot->root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  hot->keycode_ = KeyCodeOf(c, keysym);
  if (hot->keycode_ == 0) return fail("the keyboard has no key for the hot key");
  hot->modifiers_ = static_cast<unsigned short>((key.Shift ? XCB_MOD_MASK_SHIFT : 0) |
                                                (key.Ctrl ? XCB_MOD_MASK_CONTROL : 0) |
                                                (key.Alt ? XCB_MOD_MASK_1 : 0));
  bool grabbed = true;
  for (unsigned short lock : kLockMasks) {
    xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, hot->root_, hot->modifiers_ | lock, hot->keycode_,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Checked grabs report each failure at once; one failure among the four marks the whole grab
    // as failed.
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
      std::free(error);
      grabbed = false;
    }
  }
  if (!grabbed) {
    hot->Ungrab();
    // With the connection cleared, the destructor that runs when hot goes out of scope does
    // nothing more; no filter was installed yet.
    hot->connection_ = nullptr;
    return fail("another program holds the hot key");
  }
  hot->pressed_ = std::move(pressed);
  QCoreApplication::instance()->installNativeEventFilter(hot.get());
  return hot;
}

TGlobalHotKey::~TGlobalHotKey() {
  if (connection_ == nullptr) return;
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
  Ungrab();
}

void TGlobalHotKey::Ungrab() {
  auto* c = static_cast<xcb_connection_t*>(connection_);
  if (c == nullptr) return;
  for (unsigned short lock : kLockMasks) xcb_ungrab_key(c, keycode_, root_, modifiers_ | lock);
  xcb_flush(c);
}

bool TGlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit of response_type marks events sent by another client; masking it lets those count
  // as key presses too.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  // Only Caps Lock and Num Lock are dropped before the exact comparison, so an extra Shift on a
  // Ctrl-only key does not match.
  const unsigned short state = key->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
  if (key->detail != keycode_ || state != modifiers_) return false;
  if (pressed_) pressed_();
  return true;
}

}  // namespace qv
