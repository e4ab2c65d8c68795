#!/usr/bin/env python3
"""tools/check-includes.py over small trees written here: each tree holds one include the layers forbid
(or allow), and the check must fail naming that file, its line and the include, or pass."""

import contextlib
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'check-includes.py')
_spec = importlib.util.spec_from_file_location('check_includes', SCRIPT)
check_includes = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_includes)

# A tree that keeps every rule: each layer includes what it may, and the main window is included only
# where it may be.
CLEAN = {
    'core/store/a.h': '#pragma once\n#include <QString>\n#include <vector>\n',
    'core/store/a.cpp': '#include "core/store/a.h"\n#include "core/text/b.h"\n#include "a.moc"\n',
    'core/text/b.h': '#pragma once\n',
    'ui/messages.h': '#pragma once\n#include "core/store/a.h"\n',
    'ui/messages.cpp': '#include "ui/messages.h"\n#include "ui_generated.h"\n',
    'mainwindow/Unit2.h': '#pragma once\n#include "ui/messages.h"\n',
    'mainwindow/Unit2.cpp': '#include "mainwindow/Unit2.h"\n#include "mainwindow/page.h"\n'
                            '#include "settings/Unit5.h"\n',
    'mainwindow/page.h': '#pragma once\n',
    'mainwindow/page.cpp': '#include "mainwindow/page.h"\n#include "ui/messages.h"\n',
    'settings/Unit5.h': '#pragma once\n',
    'settings/Unit5.cpp': '#include "settings/Unit5.h"\n#include "core/store/a.h"\n',
    'login/Unit1.cpp': '#include "mainwindow/Unit2.h"\n#include "settings/Unit5.h"\n',
    'app/main.cpp': '#include "login/Unit1.h"\n#include "mainwindow/Unit2.h"\n',
    'login/Unit1.h': '#pragma once\n',
    'upgrade/main.cpp': '#include "core/store/a.h"\n#include "ui/messages.h"\n',
}


def run(files, allow=None, process=False):
    """Runs the check over CLEAN changed by files (a value None removes the file): in this process, or
    as the build runs it when process is true."""
    tree = dict(CLEAN)
    tree.update(files)
    with tempfile.TemporaryDirectory() as folder:
        root = os.path.join(folder, 'src')
        for path, text in tree.items():
            if text is None:
                continue
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        arguments = []
        if allow is not None:
            allow_path = os.path.join(folder, 'allow')
            with open(allow_path, 'w', encoding='utf-8') as f:
                f.write(allow)
            arguments += ['--allow', allow_path]
        stamp = os.path.join(folder, 'stamp')
        arguments += ['--stamp', stamp, root]
        if process:
            done = subprocess.run([sys.executable, SCRIPT] + arguments, capture_output=True, text=True,
                                  timeout=60)
            return done.returncode, done.stdout, done.stderr, os.path.exists(stamp)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = check_includes.main(arguments)
        return code, out.getvalue(), err.getvalue(), os.path.exists(stamp)


class CheckIncludes(unittest.TestCase):
    def test_as_the_build_runs_it(self):
        code, out, err, stamped = run({}, process=True)
        self.assertEqual((code, out, err), (0, '', ''))
        self.assertTrue(stamped)
        code, _, err, stamped = run({'ui/messages.h': '#include "login/Unit1.h"\n'}, process=True)
        self.assertEqual(code, 1)
        self.assertIn('src/ui/messages.h:1: error: includes "login/Unit1.h"', err)
        self.assertFalse(stamped)

    def test_clean_tree_passes(self):
        code, out, err, stamped = run({})
        self.assertEqual((code, out, err), (0, '', ''))
        self.assertTrue(stamped)

    # (what, files added or changed, the place and words the message must hold)
    FORBIDDEN = [
        ('core includes ui', {'core/store/a.cpp': '#include <QString>\n#include "ui/messages.h"\n'},
         'src/core/store/a.cpp:2: error: includes "ui/messages.h": core/ includes only core/'),
        ('core includes a window with angle brackets', {'core/text/b.h': '#pragma once\n#include <settings/Unit5.h>\n'},
         'src/core/text/b.h:2: error: includes "settings/Unit5.h"'),
        ('ui includes a window', {'ui/messages.cpp': '#include "ui/messages.h"\n#include "mainwindow/page.h"\n'},
         'src/ui/messages.cpp:2: error: includes "mainwindow/page.h": ui/ includes only core/ and ui/'),
        ('a window includes app', {'settings/Unit5.cpp': '#include "app/main.h"\n', 'app/main.h': '#pragma once\n'},
         'src/settings/Unit5.cpp:1: error: includes "app/main.h": a window folder never includes app/'),
        ('a window includes upgrade', {'mainwindow/page.h': '#include "upgrade/lift.h"\n',
                                       'upgrade/lift.h': '#pragma once\n'},
         'src/mainwindow/page.h:1: error: includes "upgrade/lift.h"'),
        ('upgrade includes a window', {'upgrade/main.cpp': '#include "core/store/a.h"\n#include "login/Unit1.h"\n'},
         'src/upgrade/main.cpp:2: error: includes "login/Unit1.h": upgrade/ (datalift) never includes a window'),
        ('a page includes the main window', {'mainwindow/page.cpp': '#include "mainwindow/page.h"\n'
                                                                    '#include "mainwindow/Unit2.h"\n'},
         'src/mainwindow/page.cpp:2: error: includes "mainwindow/Unit2.h": only app/, login/ and '
         'mainwindow/Unit2.cpp'),
        ('a settings window includes the main window', {'settings/Unit5.cpp': '#  include "mainwindow/Unit2.h"\n'},
         'src/settings/Unit5.cpp:1: error: includes "mainwindow/Unit2.h": only app/'),
        ('a header of the main window includes it', {'mainwindow/Unit2.h': '#pragma once\n',
                                                     'mainwindow/page.h': '#include "mainwindow/Unit2.h"\n'},
         'src/mainwindow/page.h:1: error: includes "mainwindow/Unit2.h"'),
        ('an include not written from src/', {'settings/Unit5.cpp': '#include "Unit5.h"\n'},
         'src/settings/Unit5.cpp:1: error: includes "Unit5.h": write it from src/ ("settings/Unit5.h")'),
        ('a folder without a layer', {'network/client.cpp': '#include "core/store/a.h"\n'},
         'src/network/client.cpp:1: error: the folder "network" of src/ has no layer'),
        ('two files include each other', {'settings/Unit5.cpp': '#include "settings/Unit5.h"\n'
                                                                '#include "mainwindow/page.h"\n',
                                          'mainwindow/page.cpp': '#include "settings/Unit5.h"\n'},
         'error: circle between files: mainwindow/page -> settings/Unit5 -> mainwindow/page'),
        ('three headers in a circle', {'core/c/x.h': '#include "core/c/y.h"\n', 'core/c/y.h': '#include "core/c/z.h"\n',
                                       'core/c/z.h': '#include "core/c/x.h"\n'},
         'src/core/c/x.h:1: error: circle between files: core/c/x -> core/c/y -> core/c/z -> core/c/x '
         '(src/core/c/x.h:1 includes "core/c/y.h"; src/core/c/y.h:1 includes "core/c/z.h"; '
         'src/core/c/z.h:1 includes "core/c/x.h")'),
    ]

    def test_forbidden_include_fails_the_build(self):
        for what, files, message in self.FORBIDDEN:
            with self.subTest(what):
                code, out, err, stamped = run(files)
                self.assertEqual(code, 1, err)
                self.assertIn(message, err)
                self.assertIn('fault(s) in the includes of src/', err)
                self.assertFalse(stamped)

    def test_every_fault_is_named(self):
        code, _, err, _ = run({'core/store/a.cpp': '#include "ui/messages.h"\n#include "mainwindow/Unit2.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn('src/core/store/a.cpp:1: error: includes "ui/messages.h"', err)
        self.assertIn('src/core/store/a.cpp:2: error: includes "mainwindow/Unit2.h": core/', err)
        self.assertIn('src/core/store/a.cpp:2: error: includes "mainwindow/Unit2.h": only app/', err)

    def test_allowed_exceptions_pass_and_stale_ones_are_noted(self):
        page_loop = {'mainwindow/page.cpp': '#include "mainwindow/page.h"\n#include "mainwindow/Unit2.h"\n'}
        allow = ('# still to go\n'
                 'unit2 mainwindow/page.cpp\n'
                 'circle mainwindow/page.cpp -> mainwindow/Unit2.h   # the page loop\n')
        code, out, err, stamped = run(page_loop, allow)
        self.assertEqual((code, out, err), (0, '', ''))
        self.assertTrue(stamped)

        # Allowed to include the main window, but the circle is still one.
        code, _, err, _ = run(page_loop, 'unit2 mainwindow/page.cpp\n')
        self.assertEqual(code, 1)
        self.assertIn('circle between files: mainwindow/Unit2 -> mainwindow/page -> mainwindow/Unit2', err)

        # Once the page no longer includes it, the entries are noted and the build goes on.
        code, out, err, stamped = run({}, allow)
        self.assertEqual((code, err), (0, ''))
        self.assertTrue(stamped)
        self.assertIn('allow:2: note: mainwindow/page.cpp no longer includes "mainwindow/Unit2.h"', out)
        self.assertIn('allow:3: note: mainwindow/page.cpp no longer includes "mainwindow/Unit2.h"', out)

    def test_unreadable_allow_line_stops(self):
        code, _, err, stamped = run({}, 'unit2\n', process=True)
        self.assertNotEqual(code, 0)
        self.assertIn('allow:1: cannot read "unit2"', err)
        self.assertFalse(stamped)


if __name__ == '__main__':
    unittest.main()
