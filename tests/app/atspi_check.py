#!/usr/bin/python3
"""The planner as a screen reader meets it: through AT-SPI on its own X server and session bus.

    atspi_check.py PLANDESK HOME [DUMP]

Starts Xvfb on a free display and, on a session bus of its own (dbus-run-session), the planner over
the program folder HOME, whose first listed user needs no password. Checks that every control a
user can reach by keyboard in the login window, the main window and the schedule dialog has a
Korean name, logs in with Enter on the user list, opens the schedule dialog with the left bar's
add button, and writes the main window's tree to DUMP. Prints each fault; exit code 1 on any.
It must run under Debian's /usr/bin/python3, where python3-pyatspi is installed.
"""

import os
import subprocess
import sys
import time

TIMEOUT = 20  # seconds for each window to appear

# Names of controls that are no Korean words and still what the control says.
KNOWN_NAMES = {"Home"}


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        sys.exit("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def outer(argv):
    """Own X server, then the checks on a session bus of their own, which starts the AT-SPI bus
    and its registry with this display."""
    xvfb, display = start_xvfb()
    manager = None
    try:
        env = dict(os.environ, DISPLAY=display)
        manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        return subprocess.call(["dbus-run-session", "--", "/usr/bin/python3", __file__, "--inner"] + argv, env=env)
    finally:
        if manager is not None:
            manager.kill()
            manager.wait()
        xvfb.kill()
        xvfb.wait()


def has_hangul(text):
    return any("\uac00" <= c <= "\ud7a3" for c in text)


def inner(argv):
    import pyatspi  # after DISPLAY and the bus are set

    planner_file, home = argv[0], argv[1]
    dump_file = argv[2] if len(argv) > 2 else None
    faults = []

    def walk(acc, depth=0):
        yield acc, depth
        if not acc.getState().contains(pyatspi.STATE_SHOWING) and depth > 0:
            return
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                yield from walk(child, depth + 1)

    def app_of(pid):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None

    def wait_for_frame(pid, matches):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            app = app_of(pid)
            if app is not None:
                for i in range(app.childCount):
                    frame = app.getChildAtIndex(i)
                    if (frame is not None and frame.getState().contains(pyatspi.STATE_SHOWING)
                            and matches(frame)):
                        return frame
            time.sleep(0.2)
        return None

    def find(frame, role, name):
        for acc, _ in walk(frame):
            if acc.getRole() == role and acc.name == name:
                return acc
        return None

    def check_names(frame, what, required):
        reached = 0
        for acc, _ in walk(frame):
            state = acc.getState()
            if not (state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING)):
                continue
            # The edit of a drop-down box is read with its box; a tab widget hands the focus to its
            # tabs.
            parent = acc.parent
            if parent is not None and parent.getRole() == pyatspi.ROLE_COMBO_BOX:
                continue
            if acc.getRole() == pyatspi.ROLE_FILLER and any(
                    child is not None and child.getRole() == pyatspi.ROLE_PAGE_TAB_LIST for child in acc):
                continue
            reached += 1
            # A drop-down box names its item; its label comes through the "labelled by" relation.
            labels = [target.name or ""
                      for relation in acc.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
            name = " ".join(labels + [acc.name or ""]).strip()
            if not has_hangul(name) and name not in KNOWN_NAMES:
                faults.append(f"{what}: {acc.getRoleName()} without a Korean name: {name!r}")
        if reached == 0:
            faults.append(f"{what}: no control to reach")
        for role, name in required:
            if find(frame, role, name) is None:
                faults.append(f"{what}: no control of role {role} named {name!r}")

    def press(acc):
        action = acc.queryAction()
        for i in range(action.nActions):
            if action.getName(i).lower() in ("press", "click"):
                action.doAction(i)
                return True
        return False

    env = dict(os.environ, DAYWEAVE_HOME=home, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    planner = subprocess.Popen([planner_file], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        login = wait_for_frame(planner.pid, lambda f: find(f, pyatspi.ROLE_LIST_ITEM, "하늘") is not None)
        if login is None:
            faults.append("the login window with the user 하늘 did not appear")
            return faults
        check_names(login, "login window", [(pyatspi.ROLE_PUSH_BUTTON, "종료"),
                                            (pyatspi.ROLE_PUSH_BUTTON, "새 사용자 추가"),
                                            (pyatspi.ROLE_PUSH_BUTTON, "사용자 삭제"),
                                            (pyatspi.ROLE_PUSH_BUTTON, "설정")])

        # The keyboard starts on the user list; Enter chooses the user it is on.
        pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)
        main = wait_for_frame(planner.pid, lambda f: find(f, pyatspi.ROLE_PUSH_BUTTON, "일정보기") is not None)
        if main is None:
            faults.append("Enter on the user list opened no main window")
            return faults
        bar = [(pyatspi.ROLE_PUSH_BUTTON, name)
               for name in ("Home", "일정보기", "일정편집", "일정정리", "일과진행", "메모장", "일정 추가", "설정",
                            "정보", "스마트폰 동기화")]
        check_names(main, "main window", bar)
        if dump_file:
            with open(dump_file, "w", encoding="utf-8") as out:
                for acc, depth in walk(main):
                    state = acc.getState()
                    if not state.contains(pyatspi.STATE_SHOWING) and depth > 0:
                        continue
                    marks = [m for m, s in (("focusable", pyatspi.STATE_FOCUSABLE),
                                            ("selected", pyatspi.STATE_SELECTED),
                                            ("focused", pyatspi.STATE_FOCUSED)) if state.contains(s)]
                    line = "  " * depth + f"[{acc.getRoleName()}] {acc.name!r}"
                    if marks:
                        line += " (" + ", ".join(marks) + ")"
                    out.write(line + "\n")

        if not press(find(main, pyatspi.ROLE_PUSH_BUTTON, "일정 추가")):
            faults.append("the add button has no press action")
            return faults
        dialog = wait_for_frame(planner.pid, lambda f: f.name.endswith("일정 추가 - Vantrel Dayweave"))
        if dialog is None:
            faults.append("the add button opened no schedule dialog")
            return faults
        check_names(dialog, "schedule dialog", [(pyatspi.ROLE_TEXT, "일정 이름"),
                                                (pyatspi.ROLE_PUSH_BUTTON, "확인"),
                                                (pyatspi.ROLE_PUSH_BUTTON, "취소")])
        return faults
    finally:
        planner.kill()
        planner.wait()


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--inner":
        faults = inner(sys.argv[2:])
        for fault in faults:
            print(fault)
        print("AT-SPI check: %d faults" % len(faults))
        return 1 if faults else 0
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    return outer(sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
