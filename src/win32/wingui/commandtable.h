#pragma once

#include <functional>
#include <utility>
#include <vector>

// WM_COMMAND dispatch: a form binds each control's and menu item's handler
// to its command id where it makes the control, and its window procedure
// hands every command id to dispatch().
class CommandTable {
public:
    void bind(int id, std::function<void()> handler)
    {
        m_entries.push_back({id, std::move(handler)});
    }

    // Runs the handler bound to the id; false when none is.
    bool dispatch(int id) const
    {
        for (const Entry& entry : m_entries) {
            if (entry.id == id) {
                entry.handler();
                return true;
            }
        }
        return false;
    }

private:
    struct Entry {
        int id;
        std::function<void()> handler;
    };
    std::vector<Entry> m_entries;
};
