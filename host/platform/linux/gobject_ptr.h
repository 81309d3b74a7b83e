// Ownership of GObjects and signal connections: a reference released with
// the owner, a handler disconnected before the object it points to goes.
#pragma once

#include <glib-object.h>

#include <memory>

namespace studio::host {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

// Holds one reference (adopted from a constructor, or taken with g_object_ref).
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

template <class T>
GObjectPtr<T> adopt_ref(T* object) {
  return GObjectPtr<T>(object);
}

// One handler of one signal; disconnected when this goes.
class SignalConnection {
 public:
  SignalConnection() = default;
  ~SignalConnection() { disconnect(); }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;

  void connect(gpointer instance, const char* signal, GCallback handler, gpointer data) {
    disconnect();
    instance_ = instance;
    id_ = g_signal_connect(instance, signal, handler, data);
    g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }

  void disconnect() {
    if (instance_ != nullptr && id_ != 0) {
      g_signal_handler_disconnect(instance_, id_);
      g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
    }
    instance_ = nullptr;
    id_ = 0;
  }

 private:
  gpointer instance_ = nullptr;  // cleared by GObject if the instance goes first
  gulong id_ = 0;
};

}  // namespace studio::host
