#!/usr/bin/python3
"""End-to-end tests of the GTK launcher as a screen reader sees it: the launcher of
launcher_e2e.py with its accessibility bridge on, read through AT-SPI by pyatspi.
Run with the system's python (it has pyatspi) inside a private session bus, whose
activation starts at-spi2-core's accessibility bus and registry:

    dbus-run-session -- /usr/bin/python3 launcher_a11y_e2e.py --launcher PATH --hold-mutex PATH --demo DIR

Every wait polls for a condition with a bounded timeout; nothing sleeps blindly.
"""
import unittest

import pyatspi
from gi.repository import GLib

import launcher_e2e
from launcher_e2e import LauncherRun
from x11_session import check_installed_layout, wait_for

MAIN_CAPTION = "Квиллбокс «ЛОРАНТА». ПО к «Еженедельнику ЛОРАНТА»."
BROCHURE = (693, 102, 116, 84)  # the brochure's picture, which has no caption


class ReadableLauncher(LauncherRun):
    """The launcher with GTK's accessibility bridge on."""

    def __init__(self, test, **kwargs):
        super().__init__(test, **kwargs)
        self.env.pop("NO_AT_BRIDGE", None)

    def application(self):
        """The launcher's application object on the accessibility bus, once it has its window."""
        def find():
            for app in pyatspi.Registry.getDesktop(0):
                try:
                    if app is not None and app.get_process_id() == self.process.pid and app.childCount > 0:
                        return app
                except GLib.GError:
                    pass  # an application that went away while being listed
            return None
        return wait_for(find, "the launcher on the accessibility bus")

    def frame(self):
        frames = [c for c in self.application() if c.getRole() == pyatspi.ROLE_FRAME]
        self.test.assertEqual(len(frames), 1)
        return frames[0]

    def entries(self):
        """The entries: the children of the frame's drawing area."""
        frame = self.frame()
        self.test.assertEqual(frame.childCount, 1)
        return list(frame[0])


def extents(accessible):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


class Accessibility(unittest.TestCase):
    def check_entries(self, launcher, shown):
        frame = launcher.frame()
        self.assertEqual(frame.name, MAIN_CAPTION)
        entries = launcher.entries()
        for entry in entries:
            self.assertEqual(entry.getRole(), pyatspi.ROLE_PUSH_BUTTON, entry.name)
            self.assertIn("focusable", states(entry), entry.name)
            action = entry.queryAction()
            self.assertEqual((action.nActions, action.getName(0), action.getLocalizedName(0)),
                             (1, "click", "Нажать"), entry.name)
        visible = [e.name for e in entries if {"showing", "visible"} <= states(e)]
        self.assertEqual(visible, shown)
        # The others are there, neither visible nor showing.
        for entry in entries:
            if entry.name not in shown:
                self.assertFalse({"showing", "visible"} & states(entry), entry.name)
        # Screen coordinates, where the picture is drawn in the window.
        fx, fy, _, _ = extents(frame)
        brochure = next(e for e in entries if e.name == "Брошюра")
        self.assertEqual(extents(brochure), (fx + BROCHURE[0], fy + BROCHURE[1], BROCHURE[2], BROCHURE[3]))

    def test_entries_in_the_installed_layout(self):
        launcher = ReadableLauncher(self, installed=True).start()
        self.check_entries(launcher, ["Брошюра", "Описание", "Запуск/Обновление", "Выход"])
        # Read by a screen reader, the window still looks as it did.
        check_installed_layout(self, launcher.screenshot("a11y-installed"))

    def test_entries_in_the_not_installed_layout(self):
        launcher = ReadableLauncher(self, installed=False, background=False).start()
        self.check_entries(launcher, ["Брошюра", "Описание", "Выход"])

    def test_exit_by_do_action(self):
        launcher = ReadableLauncher(self).start()
        exit_entry = next(e for e in launcher.entries() if e.name == "Выход")
        self.assertTrue(exit_entry.queryAction().doAction(0))
        self.assertEqual(launcher.wait_exit(), 0)

    def test_a_hidden_entry_runs_nothing(self):
        # AT-SPI's bridge answers doAction before the action runs, so it reports
        # success either way: the refusal shows as nothing happening. Had the hidden
        # Reinstall run, its question box would be open and Exit, run after it,
        # would be refused.
        launcher = ReadableLauncher(self, installed=True).start()
        entries = {e.name: e for e in launcher.entries()}
        entries["Переустановка"].queryAction().doAction(0)
        entries["Выход"].queryAction().doAction(0)
        self.assertEqual(launcher.wait_exit(), 0)

    def test_focus_moves_are_announced(self):
        launcher = ReadableLauncher(self).start()
        launcher.entries()  # the screen reader has read the window
        focused = []

        def on_focus(event):
            if event.detail1 == 1:
                focused.append(event.source.name)
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, on_focus, "object:state-changed:focused")
        launcher.keys("Tab", "Tab")

        def announced():
            GLib.MainContext.default().iteration(False)
            return focused if focused[-1:] == ["Описание"] else None
        self.assertEqual(wait_for(announced, "the focus on Description announced", interval=0.01),
                         ["Брошюра", "Описание"])
        description = next(e for e in launcher.entries() if e.name == "Описание")
        self.assertIn("focused", states(description))


if __name__ == "__main__":
    launcher_e2e.main()
