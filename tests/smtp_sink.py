"""A real SMTP server on 127.0.0.1 for the station's tests (python3-aiosmtpd,
run with Debian's /usr/bin/python3): each message it takes is written to
DIR/N.eml, each login tried to DIR/logins. Usage:
smtp_sink.py PORT DIR [--tls CERT KEY] [--login USER:PASSWORD]; --tls
speaks TLS from the first byte (smtps), --login asks every client for that
login. Prints "ready" once it listens and runs until SIGTERM."""
import logging
import os
import signal
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        os.rename(path + ".part", path)
        return "250 OK"


def main():
    # A login over smtps is over TLS; the server's notes saying otherwise
    # only cloud the test's output.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    port, folder, rest = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    options = {}
    if "--tls" in rest:
        i = rest.index("--tls")
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(rest[i + 1], rest[i + 2])
        options["ssl_context"] = context
    if "--login" in rest:
        wanted = rest[rest.index("--login") + 1].encode().split(b":", 1)

        def authenticator(server, session, envelope, mechanism, data):
            with open(os.path.join(folder, "logins"), "ab") as f:
                f.write(data.login + b"\n")
            return AuthResult(success=[data.login, data.password] == wanted, auth_data=data)

        options.update(authenticator=authenticator, auth_required=True,
                       auth_require_tls="ssl_context" not in options)
    controller = Controller(Sink(folder), hostname="127.0.0.1", port=port, **options)
    controller.start()
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    print("ready", flush=True)
    done.wait()
    controller.stop()


if __name__ == "__main__":
    main()
