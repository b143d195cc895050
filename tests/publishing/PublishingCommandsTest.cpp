// The document's commands that publishing and text carry out reach their own rooms' command
// targets through the document's command routing, as the menus, tool bars and keys send them.
#include "document/CDtpDocumentTestSupport.h"

#include "framework/wnd/CCmdTarget.h"
#include "publishing/PublishingCommands.h"
#include "text/CalendarCommands.h"

namespace {

using doctest::DocumentTest;

class RoomCommands : public DocumentTest {};

TEST_F(RoomCommands, TheDocumentRoutesThemToTheirRoomsTargets)
{
    struct Case {
        UINT id;
        int code;   // CN_COMMAND or CN_UPDATE_COMMAND_UI
        bool publishing;   // else text's calendar commands
    };
    const Case cases[] = {
        {32826, CN_COMMAND, true},
        {32960, CN_COMMAND, true},           {33952, CN_COMMAND, true},  {33952, CN_UPDATE_COMMAND_UI, true},
        {33993, CN_COMMAND, true},           {33993, CN_UPDATE_COMMAND_UI, true},
        {33955, CN_COMMAND, true},           {32904, CN_COMMAND, true},  {32904, CN_UPDATE_COMMAND_UI, true},
        {33265, CN_COMMAND, true},           {33265, CN_UPDATE_COMMAND_UI, true},
        {57612, CN_COMMAND, true},           {1012, CN_COMMAND, true},   {57612, CN_UPDATE_COMMAND_UI, true},
        {1012, CN_UPDATE_COMMAND_UI, true},  {33266, CN_COMMAND, true},  {33958, CN_COMMAND, true},
        {32947, CN_COMMAND, true},           {32947, CN_UPDATE_COMMAND_UI, true},
        {33271, CN_COMMAND, true},           {33271, CN_UPDATE_COMMAND_UI, true},
        {33934, CN_COMMAND, true},           {33934, CN_UPDATE_COMMAND_UI, true},
        {33935, CN_COMMAND, true},           {33935, CN_UPDATE_COMMAND_UI, true},
        {33932, CN_COMMAND, true},           {33932, CN_UPDATE_COMMAND_UI, true},
        {33933, CN_COMMAND, true},           {33933, CN_UPDATE_COMMAND_UI, true},
        {32806, CN_COMMAND, false},          {1027, CN_COMMAND, false},
    };
    auto doc = NewDoc(1, 2);
    for (const Case& c : cases) {
        AFX_CMDHANDLERINFO info;
        ASSERT_TRUE(doc->OnCmdMsg(c.id, c.code, nullptr, &info)) << c.id << " " << c.code;
        if (c.publishing)
            EXPECT_NE(dynamic_cast<PublishingCommands*>(info.pTarget), nullptr) << c.id;
        else
            EXPECT_NE(dynamic_cast<CalendarCommands*>(info.pTarget), nullptr) << c.id;
    }
    // The document's own commands stay in its own table (save, the label-sheet and book exports' updates).
    const std::pair<UINT, int> own[] = {{57603, CN_COMMAND}, {32826, CN_UPDATE_COMMAND_UI}, {33955, CN_UPDATE_COMMAND_UI}};
    for (const auto& [id, code] : own) {
        AFX_CMDHANDLERINFO info;
        ASSERT_TRUE(doc->OnCmdMsg(id, code, nullptr, &info)) << id;
        EXPECT_EQ(info.pTarget, doc.get()) << id;
    }
}

} // namespace
