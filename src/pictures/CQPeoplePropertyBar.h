#pragma once
// The character-parts bar of cartoon-figure documents: a docking dialog bar of template 414.
// The user picks a gender (男性 / 女性), a parts category in the combo box and a part among the
// category's thumbnails; the part goes to the main window's active editing view, which puts it
// in place of the page's part of that category or adds it.
//
// The categories come from the main CFG profile: the gender section ("CharaM", "CharaF" in
// mode 0, "PCharaM", "PCharaF" in mode 1) lists the category keys with their display names,
// and the section of each category key lists its part files in order. The main window creates,
// docks, shows and hides the bar, sets its mode and offers it every command first.
#include "pictures/CPreviewList.h"
#include "controls/CDtpButton1.h"
#include "framework/frame/CDialogBar.h"
#include "framework/listctrl/CComboBox.h"

class CDataExchange;
class CFeatureItem;

class CQPeoplePropertyBar : public CDialogBar {
    DECLARE_DYNAMIC(CQPeoplePropertyBar)
public:
    static constexpr UINT kMaleButton = 1372;
    static constexpr UINT kFemaleButton = 1373;
    static constexpr UINT kCategoryCombo = 1252;
    static constexpr UINT kPartList = 1374;
    static constexpr UINT kUnusedTab = 1375;
    // Height of the owner-drawn gender buttons, in pixels.
    static constexpr int kButtonHeight = 22;

    CQPeoplePropertyBar();
    ~CQPeoplePropertyBar() override;

    // The framework's dialog-bar creation (template 414 is registered first), then the set-up:
    // the controls attached, the gender buttons, the categories and the thumbnail cells.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    // Fills the categories again, sets up the thumbnail cells and shows the first category
    // (the main window calls it when the mode changes).
    void Reload();
    // Empties the combo box (deleting its categories) and fills it from the gender section of
    // the current mode and gender; the first entry is selected and remembered.
    void FillCategories();
    // Makes the category of combo entry nIndex for the category key: its id and parts.
    CFeatureItem* MakeCategoryItem(int nIndex, const CString& key);
    // Shows the parts of the selected category in the thumbnail list and starts loading them.
    void ShowCategory();
    // Hands a part to the main window's active editing view as its insert-part message (sent,
    // so the view has taken the part before the bar goes on): the category key and id as the
    // part's record, and the part picture's path. FALSE, sending nothing, when no editing view
    // is active or the path is empty.
    BOOL SendPart(const CString& category, int nCategoryId, const CString& partPath);

    // The category of combo entry nIndex; null when there is none.
    CFeatureItem* GetCategoryItem(int nIndex) const;
    // The profile section of the categories for a mode and gender.
    static CString GenderSection(int nMode, int nGender);

    CComboBox& GetCategoryCombo() { return m_comboCategory; }
    CPreviewList& GetPartList() { return m_listParts; }
    CDtpButton1& GetMaleButton() { return m_btnMale; }
    CDtpButton1& GetFemaleButton() { return m_btnFemale; }
    int GetCategoryIndex() const { return m_nCategory; }

    int m_nGender = 0;    // 0 male, 1 female
    int m_nMode = -1;     // 0 character parts, 1 the second parts set; the main window sets it
    int m_nReloads = 0;   // how many times the lists were refilled

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void SetupControls();
    void MakeGenderButton(CDtpButton1& button, UINT nID);
    // Stops the loader, empties the list and deletes every category of the combo box.
    void ClearCategories();

    void OnMale();
    void OnFemale();
    void OnCategoryChange();
    // Message 1124 from the thumbnail list: a part was selected (the entry index).
    LRESULT OnPartSelected(WPARAM wParam, LPARAM lParam);
    void OnDestroy() override;
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_comboCategory;
    CPreviewList m_listParts;
    CDtpButton1 m_btnMale;
    CDtpButton1 m_btnFemale;
    int m_nCategory = -1;   // the combo index whose parts are shown
};
