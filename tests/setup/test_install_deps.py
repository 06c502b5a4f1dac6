#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/install-deps against stand-ins for dpkg-query, apt-get, id and sudo:
what it installs for playing and for testing, how it waits for another
package manager's lock, and what it says where it may not install."""

import os
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts")
TOOLS = ["sh", "env", "sed", "dirname", "mktemp", "grep", "cat", "sleep", "rm"]


def read_list(name):
    with open(os.path.join(SCRIPTS, name)) as f:
        return [w for line in f for w in line.split("#")[0].split()]


class InstallDeps(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.bin = os.path.join(self.dir.name, "bin")
        os.mkdir(self.bin)
        for tool in TOOLS:
            for folder in ("/usr/bin", "/bin"):
                if os.path.exists(os.path.join(folder, tool)):
                    os.symlink(os.path.join(folder, tool), os.path.join(self.bin, tool))
                    break
        self.log = os.path.join(self.dir.name, "apt.log")
        self.installed = os.path.join(self.dir.name, "installed")
        with open(self.installed, "w") as f:
            f.write("\n".join(read_list("packages.txt")) + "\n")
        self.tool("dpkg-query", f"""
for p; do :; done
grep -qx "$p" {self.installed} && printf 'install ok installed'
exit 0""")
        self.uid(0)
        # apt-get: refuses while the lock file holds a count above zero.
        self.lock = os.path.join(self.dir.name, "lock")
        self.tool("apt-get", f"""
n=$(cat {self.lock} 2>/dev/null || echo 0)
if [ "$n" -gt 0 ]; then
  echo $((n - 1)) > {self.lock}
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 42 (apt-get)" >&2
  exit 100
fi
echo "$@" >> {self.log}""")

    def tearDown(self):
        self.dir.cleanup()

    def tool(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, stat.S_IRWXU)

    def uid(self, n):
        self.tool("id", f"echo {n}")

    def run_script(self, *args):
        env = {"PATH": self.bin, "LOCK_WAIT": "60"}
        return subprocess.run(["sh", os.path.join(SCRIPTS, "install-deps"), *args],
                              env=env, capture_output=True, text=True, timeout=120)

    def apt_calls(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return f.read().splitlines()

    def test_playing_needs_nothing_the_tests_need(self):
        self.assertFalse(set(read_list("packages.txt")) & set(read_list("packages-test.txt")))
        for must in ("qt6-base-dev", "libsdl2-dev", "libenet-dev"):
            self.assertIn(must, read_list("packages.txt"))
        for test_only in ("libgtest-dev", "lintian", "xvfb", "clang", "libbenchmark-dev"):
            self.assertNotIn(test_only, read_list("packages.txt"))

    def test_installs_only_what_is_missing_from_the_lists_asked_for(self):
        done = self.run_script()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.apt_calls(), [])

        done = self.run_script("test")
        self.assertEqual(done.returncode, 0, done.stderr)
        calls = self.apt_calls()
        self.assertEqual(len(calls), 2)
        self.assertIn("update", calls[0])
        installed = calls[1].split()
        self.assertIn("install", installed)
        self.assertEqual(set(installed) & set(read_list("packages-test.txt")),
                         set(read_list("packages-test.txt")))
        self.assertNotIn("qt6-base-dev", installed)
        self.assertIn("DPkg::Lock::Timeout=60", installed)

    def test_waits_while_another_package_manager_holds_the_lock(self):
        with open(self.lock, "w") as f:
            f.write("2")
        done = self.run_script("test")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("waiting", done.stderr)
        self.assertNotIn("Could not get lock", done.stderr)
        self.assertEqual(len(self.apt_calls()), 2)

    def test_other_apt_errors_fail_at_once(self):
        self.tool("apt-get", 'echo "E: Unable to locate package libgtest-dev" >&2; exit 100')
        done = self.run_script("test")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("Unable to locate package", done.stderr)
        self.assertNotIn("waiting", done.stderr)

    def test_without_root_or_sudo_names_the_command(self):
        self.uid(1000)
        done = self.run_script("test")
        self.assertEqual(done.returncode, 1)
        self.assertIn("apt-get install", done.stderr)
        self.assertIn("libgtest-dev", done.stderr)
        self.assertEqual(self.apt_calls(), [])

    def test_with_sudo_installs_through_it(self):
        self.uid(1000)
        self.tool("sudo", f'echo sudo >> {self.log}; exec "$@"')
        done = self.run_script("test")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.apt_calls().count("sudo"), 2)


if __name__ == "__main__":
    unittest.main()
