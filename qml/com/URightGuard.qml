import QtQml 2.15
import com 1.0

// What a screen opened under a right the account may lose while it stays open (manager level
// unless told otherwise): the menus, dialogs and pages kept here close as soon as the right goes.
QtObject {
    id: guard

    property bool allowed: Account.isManagerLevel()
    // A screen that is itself under the right goes too, after what it opened.
    property var host: null
    property var views: []

    // Answers the view; null when the right is gone already, and the view is closed then.
    function keep(view) {
        if (!view)
            return view
        if (!allowed) {
            dismiss(view)
            return null
        }
        views.push(view)
        if (view.closed)
            view.closed.connect(function () { forget(view) })
        return view
    }

    function forget(view) {
        var at = views.indexOf(view)
        if (at !== -1)
            views.splice(at, 1)
    }

    // The latest first: a page goes before the one it was opened from.
    function closeAll() {
        var open = views.slice().reverse()
        views = []
        open.forEach(dismiss)
    }

    function indexOn(stack, page) {
        for (var i = 0; i < stack.depth; ++i)
            if (stack.get(i) === page)
                return i
        return -1
    }

    // Leaves `depth` pages on the stack; the root stack's through Stacks, which keeps its way back.
    function popTo(stack, depth) {
        if (stack === Stacks.stack) {
            while (stack.depth > Math.max(1, depth)) {
                if (Stacks.back())
                    break
            }
        } else if (stack.depth > depth) {
            stack.pop(stack.get(depth - 1))
        }
    }

    // The pages opened over `page` on its stack.
    function closeOver(page) {
        var stack = Stacks.stackOf(page)
        var at = stack ? indexOn(stack, page) : -1
        if (at !== -1)
            popTo(stack, at + 1)
    }

    // A popup closes; a page leaves its stack with the pages over it, and the first page of a page
    // container takes the container with it.
    function dismiss(view) {
        try {
            if (!view)
                return
            if (view.opened !== undefined) {
                view.close()
                return
            }
            var stack = Stacks.stackOf(view)
            var at = stack ? indexOn(stack, view) : -1
            if (at > 0) {
                popTo(stack, at)
            } else if (at === 0) {
                for (var p = stack.parent; p; p = p.parent) {
                    if (typeof p.closeRequested === "function") {
                        if (Stacks.stackOf(p))
                            dismiss(p)
                        else
                            p.closeRequested()
                        return
                    }
                }
            }
        } catch (e) {
            Toast.error(e, "URightGuard.dismiss")
        }
    }

    onAllowedChanged: if (!allowed) closeAll()
    Component.onCompleted: keep(host)
}
