#!/usr/bin/python3
"""A small FTP server on loopback for the versionpull tests.

Serves one user with a password from a home folder, writes every command it
receives (the password masked) to a log file, and prints the port it listens
on as its first line of output. Modes:
  normal    serve files as they are
  throttle  serve files at --rate bytes per second (in slices of 1/20 s, so
            the client sees a steady stream)
  drop      like throttle, then close the data and the control connection
            once --after bytes have gone out
  stall     send --after bytes of a file, then send nothing more while
            keeping both connections open
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--mode", default="normal", choices=["normal", "throttle", "drop", "stall"])
    parser.add_argument("--rate", type=int, default=0)
    parser.add_argument("--after", type=int, default=0)
    args = parser.parse_args()

    log = open(args.log, "a", buffering=1)

    slice_seconds = 0.05
    slice_bytes = int(args.rate * slice_seconds) if args.mode in ("throttle", "drop") and args.rate else 0

    class DataHandler(DTPHandler):
        sent = 0
        budget = slice_bytes
        stalled = False

        def use_sendfile(self):
            return False

        def send(self, data):
            if args.mode in ("drop", "stall"):
                room = args.after - self.sent
                if room <= 0:
                    return self._stop()
                data = data[:room]
            if slice_bytes:
                data = data[:self.budget]
            n = super().send(data)
            self.sent += n
            if args.mode in ("drop", "stall") and self.sent >= args.after:
                self._stop()
            elif slice_bytes:
                self.budget -= n
                if self.budget <= 0:
                    self._pause()
            return n

        def _pause(self):
            def resume():
                self.budget = slice_bytes
                if not self._closed:
                    self.add_channel(events=self.ioloop.WRITE)

            self.del_channel()
            self.ioloop.call_later(slice_seconds, resume, _errback=self.handle_error)

        def _stop(self):
            if args.mode == "drop":
                log.write("-- dropped after %d bytes\n" % self.sent)
                channel = self.cmd_channel
                self.close()
                channel.close()
            elif not self.stalled:
                log.write("-- stalled after %d bytes\n" % self.sent)
                self.stalled = True
                self.del_channel()
            return 0

    class CommandHandler(FTPHandler):
        dtp_handler = DataHandler
        auth_failed_timeout = 0
        use_sendfile = False

        def pre_process_command(self, line, cmd, arg):
            log.write("PASS ****\n" if cmd == "PASS" else line + "\n")
            return super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elr")
    CommandHandler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), CommandHandler)
    print(server.address[1], flush=True)
    sys.stdout.close()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
