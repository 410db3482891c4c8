#!/usr/bin/env python3
"""A Secret Service of the suites' own, started by their private session bus.

It is there and answers as a desktop keyring can:
  locked      the default collection is locked, and the prompt to unlock it
              is dismissed; nothing is kept
  no-default  there is no default collection, and the prompt to make one is
              dismissed; nothing is kept
  slow        a session opens only after a while (a keyring starting on
              demand), then each secret is kept: appended to the file named
              by the second argument as a line of JSON, its attributes and
              "secret"
Sessions are plain.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

ROOT = '/org/freedesktop/secrets'
SERVICE = 'org.freedesktop.Secret.Service'
COLLECTION = 'org.freedesktop.Secret.Collection'
PROMPT = 'org.freedesktop.Secret.Prompt'
ITEM = 'org.freedesktop.Secret.Item'
# How long a slow keyring takes to open a session.
SLOW_MS = 2000


class NotSupported(dbus.DBusException):
    _dbus_error_name = 'org.freedesktop.DBus.Error.NotSupported'


class NoSuchObject(dbus.DBusException):
    _dbus_error_name = 'org.freedesktop.Secret.Error.NoSuchObject'


class IsLocked(dbus.DBusException):
    _dbus_error_name = 'org.freedesktop.Secret.Error.IsLocked'


class Properties(dbus.service.Object):
    """Empty properties for whatever the client asks."""

    properties = {}

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        return dbus.Dictionary(self.properties.get(interface, {}), signature='sv')

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        return self.properties.get(interface, {}).get(name, dbus.String('', variant_level=1))


class Service(Properties):
    properties = {SERVICE: {'Collections': dbus.Array([], signature='o')}}

    @dbus.service.method(SERVICE, in_signature='sv', out_signature='vo', async_callbacks=('reply', 'error'))
    def OpenSession(self, algorithm, argument, reply, error):
        if algorithm != 'plain':
            error(NotSupported('only plain sessions'))
            return
        answer = (dbus.String('', variant_level=1), dbus.ObjectPath(ROOT + '/session/1'))
        if MODE != 'slow':
            reply(*answer)
            return

        def late():
            reply(*answer)
            return False
        GLib.timeout_add(SLOW_MS, late)

    @dbus.service.method(SERVICE, in_signature='a{sv}s', out_signature='oo')
    def CreateCollection(self, properties, alias):
        # Making one takes the desktop's prompt, which the user dismisses.
        return dbus.ObjectPath('/'), dbus.ObjectPath(ROOT + '/prompt/create')

    @dbus.service.method(SERVICE, in_signature='ao', out_signature='aoo')
    def Unlock(self, objects):
        # Unlocking takes the desktop's prompt, which the user dismisses.
        return dbus.Array([], signature='o'), dbus.ObjectPath(ROOT + '/prompt/unlock')

    @dbus.service.method(SERVICE, in_signature='s', out_signature='o')
    def ReadAlias(self, name):
        return dbus.ObjectPath('/' if MODE == 'no-default' else ROOT + '/collection/login')

    @dbus.service.method(SERVICE, in_signature='a{ss}', out_signature='aoao')
    def SearchItems(self, attributes):
        return dbus.Array([], signature='o'), dbus.Array([], signature='o')


class Collection(Properties):
    @dbus.service.method(COLLECTION, in_signature='a{sv}(oayays)b', out_signature='oo')
    def CreateItem(self, properties, secret, replace):
        if MODE == 'slow':
            kept = {str(k): str(v) for k, v in properties.get(ITEM + '.Attributes', {}).items()}
            kept['secret'] = bytes(secret[2]).decode('utf-8')
            with open(RECORD, 'a', encoding='utf-8') as record:
                record.write(json.dumps(kept) + '\n')
            return dbus.ObjectPath(ROOT + '/collection/login/1'), dbus.ObjectPath('/')
        if MODE == 'locked':
            raise IsLocked('the collection is locked')
        raise NoSuchObject('no such collection')


class Prompt(Properties):
    """A prompt the user dismisses; its result has the type its caller expects."""

    def __init__(self, bus, path, result):
        super().__init__(bus, path)
        self.result = result

    @dbus.service.method(PROMPT, in_signature='s', out_signature='')
    def Prompt(self, window):
        GLib.idle_add(self.dismissed)

    @dbus.service.method(PROMPT, in_signature='', out_signature='')
    def Dismiss(self):
        GLib.idle_add(self.dismissed)

    def dismissed(self):
        self.Completed(True, self.result)
        return False

    @dbus.service.signal(PROMPT, signature='bv')
    def Completed(self, dismissed, result):
        pass


MODE = sys.argv[1] if len(sys.argv) > 1 else 'locked'
if MODE not in ('locked', 'no-default', 'slow'):
    sys.exit('mode: locked, no-default or slow RECORD')
if MODE == 'slow' and len(sys.argv) < 3:
    sys.exit('slow: the file to record what is kept is missing')
RECORD = sys.argv[2] if len(sys.argv) > 2 else None
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName('org.freedesktop.secrets', bus)
objects = [Service(bus, ROOT), Collection(bus, ROOT + '/aliases/default'),
           Prompt(bus, ROOT + '/prompt/create', dbus.ObjectPath('/', variant_level=1)),
           Prompt(bus, ROOT + '/prompt/unlock', dbus.Array([], signature='o', variant_level=1))]
if MODE != 'no-default':
    objects.append(Collection(bus, ROOT + '/collection/login'))
GLib.MainLoop().run()
