// The global hot key: a key combination grabbed on the X11 root window, so
// that it reaches the editor whichever window has the focus. Other sessions
// (Wayland, the offscreen platform) offer no such grab to ordinary
// programs; there the key is not registered and Register says why.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_values.h"

namespace qv {

class TGlobalHotKey : public QAbstractNativeEventFilter {
 public:
  ~TGlobalHotKey() override;

  // Grabs the key; null with `why` set when it cannot be had (no X11
  // session, an unknown key, a bare modifier, or another program holds it).
  static std::unique_ptr<TGlobalHotKey> Register(const TShortcutText& key, std::function<void()> pressed,
                                                 std::string* why);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  TGlobalHotKey() = default;
  void Ungrab();

  void* connection_ = nullptr;  // xcb_connection_t
  unsigned root_ = 0;
  unsigned char keycode_ = 0;
  unsigned short modifiers_ = 0;
  std::function<void()> pressed_;
};

// The X11 key symbol of a shortcut's key name ("A", "F5", "PgUp"); 0 when unknown.
unsigned KeySymOf(const std::string& keyName);

}  // namespace qv
