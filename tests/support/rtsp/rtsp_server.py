#!/usr/bin/python3
"""A small RTSP server for tests: serves one GStreamer launch pipeline at /test on 127.0.0.1.

    rtsp_server.py --port 0 --pipeline "videotestsrc ! x264enc tune=zerolatency ! rtph264pay name=pay0"
    rtsp_server.py --auth digest --user viewer --password secret ...

With --auth basic or digest, the media is only served to the given user. With --backchannel, the
server also offers an audio back channel (to a client that asks for it with the "Require" header),
received by the given launch pipeline, whose receiving element is named "depay_backchannel".

Prints "READY <port>" on standard output once it listens (port 0 picks a free port), and runs until
it is killed or its standard input closes (with --until-killed, until it is killed). With
--password-env NAME the password is read from that environment variable instead of the command line.
"""
import argparse
import os
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
gi.require_version("GstRtsp", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

DEFAULT_PIPELINE = "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=10/1 ! x264enc tune=zerolatency ! rtph264pay name=pay0 pt=96"


def protect(server, factory, args):
    auth = GstRtspServer.RTSPAuth()
    token = GstRtspServer.RTSPToken()
    token.set_string("media.factory.role", "viewer")
    if args.auth == "basic":
        auth.add_basic(GstRtspServer.RTSPAuth.make_basic(args.user, args.password), token)
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC)
    else:
        auth.add_digest(args.user, args.password, token)
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
    server.set_auth(auth)
    permissions = GstRtspServer.RTSPPermissions()
    permissions.add_role_from_structure(
        Gst.Structure.new_from_string("viewer, media.factory.access=(boolean)true, media.factory.construct=(boolean)true"))
    factory.set_permissions(permissions)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--pipeline", default=DEFAULT_PIPELINE)
    parser.add_argument("--path", default="/test")
    parser.add_argument("--auth", choices=["none", "basic", "digest"], default="none")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--password-env", default="")
    parser.add_argument("--backchannel", default="")
    parser.add_argument("--until-killed", action="store_true")
    args = parser.parse_args()
    if args.password_env:
        args.password = os.environ.get(args.password_env, "")

    Gst.init(None)
    if args.backchannel:
        server = GstRtspServer.RTSPOnvifServer.new()
        factory = GstRtspServer.RTSPOnvifMediaFactory.new()
        factory.set_backchannel_launch("( " + args.backchannel + " )")
        factory.set_media_gtype(GstRtspServer.RTSPOnvifMedia)
        factory.set_shared(False)
    else:
        server = GstRtspServer.RTSPServer()
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_shared(True)
    server.set_address("127.0.0.1")
    server.set_service(str(args.port))
    factory.set_launch("( " + args.pipeline + " )")
    if args.auth != "none":
        protect(server, factory, args)
    server.get_mount_points().add_factory(args.path, factory)
    if server.attach(None) == 0:
        print("FAILED", flush=True)
        return 1
    print("READY %d" % server.get_bound_port(), flush=True)

    loop = GLib.MainLoop()
    if args.until_killed:
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, lambda *a: loop.quit() or False)
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 2, lambda *a: loop.quit() or False)
    else:
        # Quit when the test that started us goes away.
        GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, lambda *a: loop.quit() or False)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
