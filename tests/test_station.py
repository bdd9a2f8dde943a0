"""End to end: vantrex-tool station against the simulator on a pseudo-
terminal that comes and goes, with the alarm command, a real SMTP server on
127.0.0.1 (python3-aiosmtpd), the server down, the name template's
collisions, a reload by SIGHUP, the stop signals while waiting and during a
download, and the service files through cmake --install and
systemd-analyze verify."""

import email
import email.policy
import json
import os
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import vxterm
from lbnfile import lbn

HERE = os.path.dirname(os.path.abspath(__file__))
DEBIAN_PYTHON = "/usr/bin/python3"

# An hour of readings a minute: 5.0 °C, then 30 minutes at 9.0 °C from
# 23:09, then 5.0 again: one excursion above 8.0 that raises the alarm.
COLD = lbn([1, 0, 0, 0], 1, [50] * 20 + [90] * 30 + [50] * 10, start=(126, 2, 31, 22, 49, 0))
# Within 2..8 throughout.
FINE = lbn([1, 0, 0, 0], 1, [50] * 30, start=(126, 2, 28, 6, 0, 0))
SUBJECT = "ALARM FRIDGE1: 30 min above 8.0 \u00b0C from 2026-03-31 23:09"

# The alarm command: its standard input and environment to files; with a
# "fail-once" file beside it, the first run fails.
HOOK = """import os, sys
out = sys.argv[1]
n = len([f for f in os.listdir(out) if f.endswith('.json')]) + 1
if os.path.exists(os.path.join(out, 'fail-once')):
    os.remove(os.path.join(out, 'fail-once'))
    sys.exit(4)
with open(os.path.join(out, '%d.json' % n), 'wb') as f:
    f.write(sys.stdin.buffer.read())
with open(os.path.join(out, '%d.env' % n), 'w') as f:
    f.write(os.environ['VANTREX_LOGGER'] + '\\n' + os.environ['VANTREX_ALARM_TIME'])
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def parse_line(line):
    if line.startswith("{"):
        return json.loads(line)
    return dict(word.split("=", 1) for word in shlex.split(line))


class StationCase(unittest.TestCase):
    def setUp(self):
        self.tool = vxterm.tool_bin()
        if not os.access(self.tool, os.X_OK):
            self.skipTest(f"{self.tool} is not built")
        self.dir = tempfile.mkdtemp(prefix="vx-station-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.link = self.path("line")
        self.out = self.path("out")
        os.mkdir(self.out)
        self.files = {}
        for name, data in (("FRIDGE1.LBN", COLD), ("FRIDGE2.LBN", FINE)):
            self.files[name] = self.path(name)
            with open(self.path(name), "wb") as f:
                f.write(data)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def start(self, *options, port=None):
        self.logfile = self.path("station.log")
        err = open(self.logfile, "wb")
        self.addCleanup(err.close)
        station = subprocess.Popen([self.tool, "station", "--port", port or self.link, *options],
                                   stdout=subprocess.DEVNULL, stderr=err, cwd=self.dir)
        self.addCleanup(lambda: (station.poll() is None and station.kill(), station.wait()))
        self.station = station
        return station

    def events(self, name=None):
        if not os.path.exists(self.logfile):
            return []
        with open(self.logfile, encoding="utf-8") as f:
            found = [parse_line(line) for line in f if line.strip()]
        return [e for e in found if name is None or e["event"] == name]

    def wait_for(self, name, count=1, timeout=20):
        deadline = time.time() + timeout
        while len(self.events(name)) < count:
            if self.station.poll() is not None or time.time() > deadline:
                self.fail(f"no {count} {name} events; the log:\n" + open(self.logfile).read())
            time.sleep(0.05)
        return self.events(name)

    def simulate(self, *options):
        sim = subprocess.Popen([self.tool, "simulate", "--pty-link", self.link, "--wait-xon",
                                *options], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (sim.poll() is None and sim.kill(), sim.wait()))
        deadline = time.time() + 10
        while not os.path.islink(self.link):
            self.assertLess(time.time(), deadline, "the simulator's line")
            time.sleep(0.02)
        return sim

    def send(self, name, *options):
        """One file from the simulator, through to its end and the link's."""
        sim = self.simulate("--from", self.files[name], *options)
        status = sim.wait(timeout=30)
        self.assertFalse(os.path.lexists(self.link))  # the line is gone again
        return status

    def stop(self, sig=signal.SIGTERM):
        self.station.send_signal(sig)
        return self.station.wait(timeout=10)

    def stored(self):
        return sorted(os.listdir(self.out))

    def read(self, *names):
        with open(self.path(*names), "rb") as f:
            return f.read()


class Downloads(StationCase):
    def test_the_device_comes_and_goes_and_each_file_is_stored(self):
        self.start("--dir", self.out, "--limits", "1:2:8")
        waiting = self.wait_for("waiting")[0]
        self.assertEqual((waiting["device"], waiting["reason"]),
                         (self.link, "cannot open: no such device"))
        self.assertEqual(self.send("FRIDGE1.LBN"), 0)
        first = self.wait_for("download")[0]
        self.assertEqual((first["logger"], first["records"], first["start"], first["alarm"],
                          first["excursions"]), ("FRIDGE1", "60", "2026-03-31T22:49:00", "yes", "1"))
        # A line dropped in the middle of a file, then twelve bad blocks:
        # each is said, nothing is stored, and the station goes on.
        sim = self.simulate("--records", "500", "--hangup-after", "3")
        self.assertEqual(self.wait_for("failed")[0]["reason"], "failed: line hung up")
        sim.wait(timeout=10)
        # (The simulator sends the block a thirteenth time, which the
        # station, listening again, may take as the start of a file.)
        sim = self.simulate("--bad-checksum", "12", "--name", "NOISE")
        self.assertEqual(self.wait_for("failed", 2)[1]["reason"], "Transmission error")
        sim.kill()
        sim.wait()
        self.assertEqual(self.send("FRIDGE2.LBN"), 0)
        self.wait_for("download", 2)
        while not [e for e in self.events("download") if e["logger"] == "FRIDGE2"]:
            self.wait_for("download", len(self.events("download")) + 1)
        second = [e for e in self.events("download") if e["logger"] != "NOISE"][1]
        self.assertEqual((second["logger"], second["alarm"], second["excursions"]),
                         ("FRIDGE2", "no", "0"))
        # Each file as it was sent, under the default name.
        self.assertEqual(len([n for n in self.stored() if not n.startswith("NOISE")]), 2)
        for event, name in ((first, "FRIDGE1.LBN"), (second, "FRIDGE2.LBN")):
            self.assertRegex(event["file"], r"^%s-\d{8}-\d{6}\.LBN$" % name[:-4])
            self.assertEqual(self.read("out", event["file"]), self.read(name))
        started = time.time()
        self.assertEqual(self.stop(), 0)
        self.assertLess(time.time() - started, 2)
        kinds = [e["event"] for e in self.events()]
        self.assertEqual(kinds[0], "start")
        self.assertEqual(kinds[-1], "stop")
        # Listening only once the line was there, waiting again once it went.
        self.assertEqual(kinds[1:4], ["waiting", "listening", "download"])
        self.assertEqual(kinds[4], "waiting")

    def test_a_download_that_goes_quiet_is_given_up(self):
        self.start("--dir", self.out, "--timeout", "1")
        sim = self.simulate("--records", "500", "--silence-after", "3", "--silence", "20")
        self.assertEqual(self.wait_for("failed")[0]["reason"], "no block came for 1 s")
        sim.kill()
        sim.wait()
        self.assertEqual(self.stored(), [])
        self.assertEqual(self.send("FRIDGE2.LBN"), 0)
        self.assertEqual(self.wait_for("download")[0]["logger"], "FRIDGE2")
        self.assertEqual(self.stop(), 0)

    def test_downloads_in_one_archive_with_its_limits(self):
        db = self.path("archive.sqlite")
        subprocess.run([self.tool, "archive", "limits", "FRIDGE1", "1:2:8", "--archive", db],
                       check=True, capture_output=True)
        self.start("--archive", db)
        self.send("FRIDGE1.LBN")
        self.send("FRIDGE2.LBN")
        first, second = self.wait_for("download", 2)
        # The archive's limits for FRIDGE1 raise its alarm; FRIDGE2 has none.
        self.assertEqual((first["alarm"], first["archive"]), ("yes", "download 1"))
        self.assertEqual((second["alarm"], second["excursions"], second["archive"]),
                         ("no", "0", "download 2"))
        self.assertNotIn("file", first)
        self.assertEqual(self.stop(), 0)
        p = subprocess.run([self.tool, "archive", "verify", "--archive", db],
                           capture_output=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        p = subprocess.run([self.tool, "archive", "list", "--json", "--archive", db],
                           capture_output=True, check=True)
        loggers = {e["logger"]: e for e in json.loads(p.stdout)}
        self.assertEqual(sorted(loggers), ["FRIDGE1", "FRIDGE2"])
        self.assertEqual(loggers["FRIDGE1"]["readings"], 60)

    def test_collisions_of_the_name_template_and_a_reload(self):
        config = self.path("station.conf")
        with open(config, "w") as f:
            f.write(f"# first names\ndir {self.out}\nname {{logger}}.LBN\n")
        with open(self.path("out", "FRIDGE1.LBN"), "wb") as f:
            f.write(b"mine")
        with open(self.path("out", "1-FRIDGE1.LBN"), "wb") as f:
            f.write(b"mine too")
        self.start("--config", config, "--json-log")
        for _ in range(2):
            self.send("FRIDGE1.LBN")
        self.wait_for("download", 2)
        with open(config, "w") as f:
            f.write(f"dir {self.out}\nname {{n}}-{{logger}}.LBN\n")
        self.station.send_signal(signal.SIGHUP)
        self.wait_for("reload")
        self.send("FRIDGE1.LBN")
        downloads = self.wait_for("download", 3)
        self.assertEqual([e["file"] for e in downloads],
                         ["FRIDGE1-2.LBN", "FRIDGE1-3.LBN", "2-FRIDGE1.LBN"])
        self.assertEqual(self.read("out", "FRIDGE1.LBN"), b"mine")
        self.assertEqual(self.read("out", "1-FRIDGE1.LBN"), b"mine too")
        self.assertEqual(self.read("out", "2-FRIDGE1.LBN"), COLD)
        self.assertEqual(len(self.stored()), 5)  # and no temporary file left
        # A configuration that no longer holds keeps the one before.
        with open(config, "w") as f:
            f.write(f"dir {self.out}\nname {{nope}}\n")
        self.station.send_signal(signal.SIGHUP)
        self.assertIn("{nope}", self.wait_for("reload-failed")[0]["reason"])
        self.assertEqual(self.stop(), 0)


    def test_sighup_opens_the_log_file_again(self):
        log = self.path("station-file.log")
        self.start("--dir", self.out, "--log", log)
        self.logfile = log
        self.assertRegex(self.wait_for("start")[0]["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d")
        self.wait_for("waiting")
        os.rename(log, log + ".1")  # as logrotate does
        self.station.send_signal(signal.SIGHUP)
        deadline = time.time() + 10
        while not os.path.exists(log):
            self.assertLess(time.time(), deadline, "the log opened again")
            time.sleep(0.05)
        self.wait_for("reload")
        self.assertEqual(self.stop(), 0)
        self.assertEqual([e["event"] for e in self.events()], ["reload", "waiting", "stop"])
        self.logfile = log + ".1"
        self.assertEqual([e["event"] for e in self.events()], ["start", "waiting"])


class Alarms(StationCase):
    def smtp(self, port, *options):
        if not os.access(DEBIAN_PYTHON, os.X_OK):
            self.skipTest("needs Debian's python3 with python3-aiosmtpd")
        os.makedirs(self.path("mail"), exist_ok=True)
        server = subprocess.Popen([DEBIAN_PYTHON, os.path.join(HERE, "smtp_sink.py"), str(port),
                                   self.path("mail"), *options], stdout=subprocess.PIPE)
        self.addCleanup(lambda: (server.terminate(), server.wait(), server.stdout.close()))
        line = server.stdout.readline()
        if line != b"ready\n":
            self.skipTest("the SMTP server does not start (python3-aiosmtpd missing?)")
        return server

    def mails(self):
        folder = self.path("mail")
        names = sorted(n for n in os.listdir(folder) if n.endswith(".eml"))
        return [email.message_from_bytes(self.read("mail", n), policy=email.policy.default)
                for n in names]

    def hook(self):
        with open(self.path("hook.py"), "w") as f:
            f.write(HOOK)
        os.mkdir(self.path("alarms"))
        return f"{sys.executable} {self.path('hook.py')} {self.path('alarms')}"

    def check_mail(self, mail):
        self.assertEqual(mail["Subject"], SUBJECT)
        self.assertEqual(mail["To"], "duty@example.org")
        self.assertEqual(mail["From"], "station@example.org")
        body = mail.get_body(("plain",)).get_content()
        self.assertIn("Logger FRIDGE1: 60 records", body)
        self.assertIn("above 2026-03-31T23:09:00", body)
        (pdf,) = list(mail.iter_attachments())
        self.assertEqual((pdf.get_content_type(), pdf.get_filename()),
                         ("application/pdf", "FRIDGE1.pdf"))
        content = pdf.get_content()
        self.assertTrue(content.startswith(b"%PDF-"))
        if shutil.which("pdftotext"):
            text = subprocess.run(["pdftotext", "-", "-"], input=content, capture_output=True,
                                  check=True).stdout.decode()
            self.assertIn("FRIDGE1", text)

    def test_the_alarm_command_and_the_mail(self):
        port = free_port()
        self.smtp(port)
        self.start("--dir", self.out, "--limits", "1:2:8", "--on-alarm", self.hook(),
                   "--mail-to", "duty@example.org", "--smtp", f"smtp://127.0.0.1:{port}",
                   "--mail-from", "station@example.org")
        self.send("FRIDGE2.LBN")  # no alarm: neither command nor mail
        self.send("FRIDGE1.LBN")
        self.wait_for("mail")
        self.wait_for("alarm-command")
        downloads = self.events("download")
        self.assertEqual([e["alarm"] for e in downloads], ["no", "yes"])
        self.assertIn("alarm_ms", downloads[1])
        (mail,) = self.mails()
        self.check_mail(mail)
        # The command's input is the download's info --json; its environment
        # names the logger and the alarm's time.
        stored = self.path("out", downloads[1]["file"])
        info = subprocess.run([self.tool, "info", "--json", "--limits", "1:2:8", stored],
                              capture_output=True, check=True).stdout
        (given,), (expected,) = json.loads(self.read("alarms", "1.json")), json.loads(info)
        # Named as the logger named its file, not as the file was stored.
        self.assertEqual((given.pop("name"), expected.pop("name")), ("FRIDGE1", "FRIDGE1-"))
        self.assertEqual(given, expected)
        logger, when = self.read("alarms", "1.env").decode().split("\n")
        self.assertEqual(logger, "FRIDGE1")
        self.assertRegex(when, r"^2026-03-31T23:09:00[+-]\d\d:\d\d$")
        self.assertEqual(sorted(os.listdir(self.path("alarms"))), ["1.env", "1.json"])
        self.assertEqual(self.stop(), 0)

    def test_a_server_down_and_a_failing_command_are_tried_again(self):
        port = free_port()  # nothing listens there yet
        with open(self.path("fail-once"), "w"):
            pass
        hook = self.hook()
        os.rename(self.path("fail-once"), self.path("alarms", "fail-once"))
        self.start("--dir", self.out, "--limits", "1:2:8", "--on-alarm", hook,
                   "--mail-to", "duty@example.org", "--smtp", f"smtp://127.0.0.1:{port}",
                   "--mail-from", "station@example.org", "--json-log")
        self.send("FRIDGE1.LBN")
        failed = self.wait_for("mail-failed")[0]
        self.assertEqual(failed["server"], f"smtp://127.0.0.1:{port}")
        self.assertIn("onnect", failed["reason"])
        self.assertEqual(self.wait_for("alarm-command-failed")[0]["reason"], "exit status 4")
        # The station goes on; at the next download both go out.
        self.smtp(port)
        self.send("FRIDGE2.LBN")
        self.wait_for("mail")
        self.wait_for("alarm-command")
        (mail,) = self.mails()
        self.check_mail(mail)
        self.assertEqual(json.loads(self.read("alarms", "1.json"))[0]["records"], 60)
        self.assertEqual(len(self.events("download")), 2)
        self.assertEqual(self.stop(), 0)


    def test_a_login_goes_over_tls_only(self):
        if not shutil.which("openssl"):
            self.skipTest("needs openssl for the server's certificate")
        cert, key = self.path("cert.pem"), self.path("key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        netrc = self.path("netrc")
        with open(netrc, "w") as f:
            f.write("machine 127.0.0.1 login duty password s3cret\n")
        os.chmod(netrc, 0o600)
        mail = ["--limits", "1:2:8", "--mail-to", "duty@example.org",
                "--mail-from", "station@example.org", "--smtp-netrc", netrc]
        # smtps:// to a server of a private authority, with the login.
        port = free_port()
        self.smtp(port, "--tls", cert, key, "--login", "duty:s3cret")
        self.start("--dir", self.out, "--smtp", f"smtps://127.0.0.1:{port}", "--smtp-ca", cert,
                   *mail)
        self.send("FRIDGE1.LBN")
        self.wait_for("mail")
        (sent,) = self.mails()
        self.check_mail(sent)
        self.assertEqual(self.read("mail", "logins"), b"duty\n")
        self.assertEqual(self.stop(), 0)
        # smtp:// to a server without STARTTLS: the password never goes out.
        os.remove(self.path("mail", "logins"))
        port = free_port()
        self.smtp(port, "--login", "duty:s3cret")
        self.start("--dir", self.out, "--smtp", f"smtp://127.0.0.1:{port}", *mail)
        self.send("FRIDGE1.LBN")
        self.assertIn("TLS", self.wait_for("mail-failed")[0]["reason"])
        self.assertFalse(os.path.exists(self.path("mail", "logins")))
        self.assertEqual(len(self.mails()), 1)
        self.assertEqual(self.stop(), 0)


class Stops(StationCase):
    def test_a_stop_while_waiting_ends_at_once(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            for present in (False, True):
                with self.subTest(sig.name, device=present), vxterm.PtyPair() as pty:
                    if present:
                        os.symlink(pty.slave_path, self.link)
                    self.start("--dir", self.out)
                    self.wait_for("listening" if present else "waiting")
                    started = time.time()
                    self.assertEqual(self.stop(sig), 0)
                    self.assertLess(time.time() - started, 2)
                    self.assertEqual(self.events()[-1],
                                     {"event": "stop", "signal": sig.name})
                    if present:
                        os.remove(self.link)

    def test_a_stop_during_a_download_stores_nothing(self):
        db = self.path("archive.sqlite")
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(sig.name):
                self.start("--dir", self.out, "--archive", db)
                self.wait_for("waiting")
                sim = self.simulate("--records", "2000", "--silence-after", "3",
                                    "--silence", "30")
                self.wait_for("listening")
                time.sleep(1)  # the first blocks, then a quiet line
                self.assertEqual(self.stop(sig), 128 + sig)
                self.assertEqual(self.events()[-1]["event"], "abandoned")
                self.assertEqual(self.stored(), [])
                p = subprocess.run([self.tool, "archive", "list", "--json", "--archive", db],
                                   capture_output=True, check=True)
                self.assertEqual(json.loads(p.stdout), [])
                sim.kill()
                sim.wait()
                if os.path.lexists(self.link):
                    os.remove(self.link)


class Usage(StationCase):
    def test_refused_command_lines(self):
        port = ["--port", self.link]
        cases = [
            ([], "--port DEV"),
            (port, "--dir DIR or --archive URL"),
            (port + ["--dir", self.path("nowhere")], "not a folder"),
            (port + ["--archive", "x.sqlite", "--name", "{logger}"], "--name needs --dir"),
            (port + ["--dir", self.out, "--name", "a/{logger}"], "not a path"),
            (port + ["--dir", self.out, "--mail-to", "duty@example.org"], "--smtp URL"),
            (port + ["--dir", self.out, "--mail-to", "duty@example.org\r\nBcc: x@y",
                     "--smtp", "smtp://127.0.0.1:25"], "no address"),
            (port + ["--dir", self.out, "--mail-to", "a@b", "--smtp", "http://x"], "smtp://"),
            (port + ["--dir", self.out, "--mail-to", "a@b", "--smtp",
                     "smtps://me:secret@mail:465"], "--smtp-netrc"),
            (port + ["--dir", self.out, "--on-alarm", " "], "needs a command"),
            (port + ["--dir", self.out, "--tz", "Mars/Olympus"], "not a time zone"),
            (port + ["--dir", self.out, "--config", self.path("none.conf")], "cannot be read"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                p = subprocess.run([self.tool, "station", *args], capture_output=True, timeout=10)
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(message.encode(), p.stderr)
        # An archive that cannot be opened ends the station, for the service
        # manager to start it again.
        p = subprocess.run([self.tool, "station", *port, "--archive",
                            self.path("FRIDGE1.LBN", "archive.sqlite")], capture_output=True,
                           timeout=10)
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertIn(b"event=archive-failed", p.stderr)
        with open(self.path("bad.conf"), "w") as f:
            f.write("config other.conf\n")
        p = subprocess.run([self.tool, "station", *port, "--config", self.path("bad.conf")],
                           capture_output=True, timeout=10)
        self.assertEqual(p.returncode, 2)
        self.assertIn(b"in the configuration file", p.stderr)


class Service(unittest.TestCase):
    def test_the_unit_and_the_rule_installed_and_verified(self):
        build = vxterm.build_dir()
        cmake = shutil.which("cmake")
        analyze = shutil.which("systemd-analyze")
        if not build or not cmake or not analyze:
            self.skipTest("needs VANTREX_BUILD, cmake and systemd-analyze")
        prefix = tempfile.mkdtemp(prefix="vx-install-")
        self.addCleanup(shutil.rmtree, prefix, True)
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       capture_output=True, timeout=120)
        unit = os.path.join(prefix, "lib/systemd/system/vantrex-station@.service")
        rule = os.path.join(prefix, "lib/udev/rules.d/60-vantrex-station.rules")
        for path in (unit, rule, os.path.join(prefix, "lib/sysusers.d/vantrex.conf")):
            self.assertTrue(os.path.isfile(path), path)
        with open(rule) as f:
            self.assertIn('ATTRS{serial}=="', f.read())
        with open(unit) as f:
            text = f.read()
        self.assertIn(" station --config /etc/vantrex/station-%i.conf --port /dev/%I\n", text)
        # The unit's program must exist for verify: the built one stands in.
        folder = tempfile.mkdtemp(prefix="vx-unit-")
        self.addCleanup(shutil.rmtree, folder, True)
        lines = [("ExecStart=" + vxterm.tool_bin() + " " + line.split(" ", 1)[1])
                 if line.startswith("ExecStart=") else line for line in text.split("\n")]
        with open(os.path.join(folder, "vantrex-station@.service"), "w") as f:
            f.write("\n".join(lines))
        p = subprocess.run([analyze, "verify", "--man=no",
                            os.path.join(folder, "vantrex-station@ttyUSB0.service")],
                           capture_output=True, timeout=60, cwd=folder)
        self.assertEqual((p.returncode, p.stdout + p.stderr), (0, b""))


if __name__ == "__main__":
    unittest.main()
