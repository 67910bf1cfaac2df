"""What the window shows, read as a screen reader reads it: through the accessibility bus of
the journey's own session bus (Qt registers there with QT_LINUX_ACCESSIBILITY_ALWAYS_ON)."""

import os


class Accessible:
    def __init__(self, environment):
        # pyatspi finds the session bus when it is imported.
        os.environ.update(environment)
        import pyatspi  # noqa: E402  (needs the environment above)
        self._atspi = pyatspi

    def application(self, name):
        desktop = self._atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(index)
                if app is not None and app.name == name:
                    return app
            except Exception:  # an application that went away meanwhile
                continue
        return None

    def _showing(self, app_name):
        """Every showing object of the application, in tree order."""
        app = self.application(app_name)
        if app is None:
            return []
        found = []
        showing = self._atspi.STATE_SHOWING

        def walk(node, depth):
            if depth > 40:
                return
            try:
                states = node.getState()
                if node.getRole() != self._atspi.ROLE_APPLICATION and not states.contains(showing):
                    return
                found.append(node)
                for i in range(node.childCount):
                    child = node.getChildAtIndex(i)
                    if child is not None:
                        walk(child, depth + 1)
            except Exception:  # the tree changed under the walk; the caller asks again
                return

        walk(app, 0)
        return found

    def controls(self, app_name):
        """(role, name, description) of every showing object of the application, in tree order."""
        found = []
        for node in self._showing(app_name):
            try:
                found.append((node.getRoleName(), node.name or "", node.description or ""))
            except Exception:
                continue
        return found

    def described(self, app_name):
        """(role, name, description, screen rectangle) of every showing object."""
        found = []
        for node in self._showing(app_name):
            try:
                box = node.queryComponent().getExtents(self._atspi.DESKTOP_COORDS)
                found.append((node.getRoleName(), node.name or "", node.description or "",
                              (box.x, box.y, box.width, box.height)))
            except Exception:
                continue
        return found

    def set_focused_text(self, app_name, text):
        """Puts `text` into the text field that has the keyboard focus, as a screen reader's
        user would, without typing it (so no completion list opens). False when no focused
        text field is found."""
        focused = self._atspi.STATE_FOCUSED
        for node in self._showing(app_name):
            try:
                if node.getState().contains(focused) and node.getRoleName() == "text":
                    return bool(node.queryEditableText().setTextContents(text))
            except Exception:
                continue
        return False

    def places(self, app_name, name):
        """Screen rectangles (x, y, width, height) of the showing objects named `name`."""
        found = []
        for node in self._showing(app_name):
            try:
                if node.name != name:
                    continue
                box = node.queryComponent().getExtents(self._atspi.DESKTOP_COORDS)
                found.append((box.x, box.y, box.width, box.height))
            except Exception:
                continue
        return found

    def names(self, app_name):
        return [name for _, name, _ in self.controls(app_name)]

    @staticmethod
    def value(node):
        """What a control holds beside its name, as a screen reader reads it: a combo box's
        chosen item (its text), a slider's value; "" for other controls."""
        try:
            return node.queryText().getText(0, -1)
        except Exception:
            pass
        try:
            return f"{node.queryValue().currentValue:g}"
        except Exception:
            return ""

    def focused(self, app_name):
        """(role, name) of the showing object that has the keyboard focus, or None. A list's
        current item says it is focused even while its list is not; it counts only when its
        list has the focus."""
        focused = self._atspi.STATE_FOCUSED
        for node in self._showing(app_name):
            try:
                if node.getRoleName() == "application" or not node.getState().contains(focused):
                    continue
                if node.getRoleName() == "table cell" and not node.parent.getState().contains(focused):
                    continue
                return node.getRoleName(), node.name or ""
            except Exception:
                continue
        return None

    def selected_tabs(self, app_name):
        """Names of the showing page tabs marked selected."""
        selected = self._atspi.STATE_SELECTED
        found = []
        for node in self._showing(app_name):
            try:
                if node.getRoleName() == "page tab" and node.getState().contains(selected):
                    found.append(node.name)
            except Exception:
                continue
        return found

    def spoken(self, app_name):
        """(role, name, value, description) of every showing object, in tree order."""
        found = []
        for node in self._showing(app_name):
            try:
                found.append((node.getRoleName(), node.name or "", self.value(node), node.description or ""))
            except Exception:
                continue
        return found
