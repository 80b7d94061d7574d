#!/usr/bin/python3
"""A small SMTP server on loopback for the e-mail export tests.

Keeps every message it receives as N.eml (the data as received) and N.json
(envelope sender and recipients) in --dir, and every login name in
logins.txt; prints the port it listens on as its first line of output and
runs until SIGTERM. With --auth USER:PASSWORD a login is required; with
--tls starttls or implicit and --cert/--key it speaks TLS (STARTTLS offered,
and a login then only over it, or TLS from the first byte); every --reject
ADDRESS is refused at RCPT as an unknown mailbox.
"""
import argparse
import json
import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--auth", default="")
    parser.add_argument("--tls", choices=["none", "starttls", "implicit"], default="none")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--reject", action="append", default=[])
    args = parser.parse_args()
    count = [0]

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in args.reject:
                return "550 5.1.1 <%s>: Recipient address rejected: no such mailbox" % address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            count[0] += 1
            stem = os.path.join(args.dir, str(count[0]))
            with open(stem + ".eml", "wb") as f:
                f.write(envelope.original_content)
            with open(stem + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos}, f)
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        user, password = args.auth.split(":", 1)
        login = auth_data.login.decode()
        with open(os.path.join(args.dir, "logins.txt"), "a") as f:
            f.write(login + "\n")
        # handled=False: the server itself answers a refused login with 535.
        return AuthResult(success=login == user and auth_data.password.decode() == password, handled=False)

    options = {}
    if args.auth:
        # With implicit TLS the whole connection is encrypted, though the
        # server counts only STARTTLS as TLS.
        options = dict(authenticator=authenticator, auth_required=True, auth_require_tls=args.tls == "starttls")
    if args.tls != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        options["ssl_context" if args.tls == "implicit" else "tls_context"] = context
    controller = Controller(Handler(), hostname="127.0.0.1", port=free_port(), **options)
    controller.start()
    print(controller.port, flush=True)
    sys.stdout.close()
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    done.wait()
    controller.stop()


if __name__ == "__main__":
    main()
