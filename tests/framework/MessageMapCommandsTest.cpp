// Listing a message map's commands: ranges are expanded, base maps count, update handlers are
// listed apart, and control notifications other than a click are not commands (a click has
// the command code itself, as in the framework it stands in for).
#include "framework/wnd/CCmdTarget.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/MessageMapCommands.h"
#include "framework/wnd/WinMessages.h"

#include <gtest/gtest.h>

namespace {

class ListedBase : public CCmdTarget {
protected:
    void OnA() {}
    void OnUpdateA(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListedBase, CCmdTarget)
    ON_COMMAND(100, &ListedBase::OnA)
    ON_UPDATE_COMMAND_UI(101, &ListedBase::OnUpdateA)
END_MESSAGE_MAP()

class ListedDerived : public ListedBase {
protected:
    void OnRange(UINT) {}
    BOOL OnEx(UINT) { return TRUE; }
    void OnClicked() {}
    void OnUpdateRange(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListedDerived, ListedBase)
    ON_COMMAND_RANGE(200, 203, &ListedDerived::OnRange)
    ON_COMMAND_EX(300, &ListedDerived::OnEx)
    ON_EN_CHANGE(400, &ListedDerived::OnClicked)
    ON_UPDATE_COMMAND_UI_RANGE(500, 501, &ListedDerived::OnUpdateRange)
END_MESSAGE_MAP()

} // namespace

TEST(MessageMapCommands, ListsCommandsOfTheClassAndItsBases)
{
    const ListedDerived target;
    EXPECT_EQ(CommandIdsOf(target), (std::set<UINT>{100, 200, 201, 202, 203, 300}));
    EXPECT_EQ(UpdateIdsOf(target), (std::set<UINT>{101, 500, 501}));
    const ListedBase base;
    EXPECT_EQ(CommandIdsOf(base), (std::set<UINT>{100}));
}
