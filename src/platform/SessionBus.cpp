#include "platform/SessionBus.h"

#include "platform/GioCall.h"

namespace tabrix {

namespace {

TSessionBusProbe Connect(GCancellable* cancel) {
  TSessionBusProbe result;
  GError* error = nullptr;
  if (gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, cancel, &error)) {
    result.Address = QString::fromUtf8(address);
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    if (GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address, flags, nullptr, cancel, &error)) {
      result.Answered = true;
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_free(address);
  }
  if (error) {
    result.Why = QString::fromUtf8(error->message);
    g_error_free(error);
  }
  return result;
}

}  // namespace

TSessionBusProbe ProbeSessionBus(int deadlineMs) {
  const auto probe = TGioCall<TSessionBusProbe>::Start(Connect);
  if (probe->Wait(deadlineMs)) return probe->result;
  // The attempt is called off; its thread ends by itself once it notices.
  g_cancellable_cancel(probe->cancel);
  TSessionBusProbe late;
  late.Silent = true;
  late.Why = QStringLiteral("the session bus did not answer within %1 s").arg(deadlineMs / 1000.0);
  return late;
}

}  // namespace tabrix
