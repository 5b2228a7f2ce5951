#include "pages/TypePage.h"

#include <algorithm>

#include "common/FieldSplitter.h"
#include "common/TextConvert.h"
#include "pages/PageDesign.h"
#include "pages/SharedHandlers.h"
#include "wizard/MediumPrompts.h"

namespace {

// The three parallel lists of the settings: at "," outside quotes and brackets, blanks kept, no
// comment cutting, a trailing comma giving an empty last element.
std::vector<std::string> SettingList(const PageContext& ctx, const char* name) {
  return SplitFields(",", ctx.Setting(name));
}

}  // namespace

void LoadInstallTypeFigures(PageContext& ctx) {
  WizardState& s = ctx.State;
  s.InstallTypeSizes.clear();
  for (const std::string& size : SettingList(ctx, key::InstallTypeSize)) s.InstallTypeSizes.push_back(StrToInt64Def(size, 0));
  s.InstallTypeHints = SettingList(ctx, key::InstallTypeHint);
}

void InitInstallType(PageContext& ctx) {
  ctx.ChooseType(ctx.IntegerSetting(key::InstallTypeDefListIndex, 0));
  // A skipped type page never shows: the later pages and an unattended run need the figures all
  // the same.
  LoadInstallTypeFigures(ctx);
}

TTypePage::TTypePage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      pictureBox(design::PictureBox(ctx, sheet, "PaintBox3", pictures::InstallType)),
      frame(sheet.Add<TGroupBox>("GroupBox2")),
      instruction(design::AddLabel(frame, "Label3", 12, 20, 450, 34)),
      typeList(frame.Add<TComboBox>("ComboBox1")),
      description(design::AddLabel(frame, "Label4", 12, 90, 450, 50)),
      nextButton(design::RowButton(sheet, "Button6", design::kRightX, design::kNext)),
      backButton(design::RowButton(sheet, "Button7", design::kLeftX, design::kBack)),
      ctx_(ctx) {
  frame.SetBounds(8, 104, 474, 146);
  typeList.SetBounds(12, 58, 300, 21);
  design::SeparatorLine(sheet);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
  typeList.OnChange = [this](TControl& s) { TypeListChange(s); };
  nextButton.OnClick = [this](TControl& s) { NextClick(s); };
  backButton.OnClick = [this](TControl&) { GoBackAfterMediumCheck(ctx_); };
}

void TTypePage::PageShow(TControl&) {
  TTimerPause pause(ctx_.StepTimer());
  backButton.SetCaption(ctx_.Setting(key::PreviousButton));
  nextButton.SetCaption(ctx_.Setting(key::NextButton));
  frame.SetCaption(ctx_.Setting(key::InstallType));
  instruction.SetCaption(ctx_.Setting(key::InstallTypeText));

  typeList.ClearItems();
  for (const std::string& entry : SettingList(ctx_, key::InstallTypeList)) {
    typeList.AddItem(ctx_.Expand(entry, ExpandKind::Common));
  }
  LoadInstallTypeFigures(ctx_);

  ctx_.ShowPictures(pictures::InstallType, pictureBox);
  typeList.SetItemIndex(ctx_.Choices().TypeIndex);  // an index outside the entries selects nothing
  TypeListChange(typeList);
}

void TTypePage::TypeListChange(TControl&) {
  if (typeList.ItemIndex() < 0) typeList.SetItemIndex(0);
  const WizardState& s = ctx_.State;
  // With no entries at all nothing can be chosen: the first type is meant.
  ctx_.ChooseType(std::max(typeList.ItemIndex(), 0));
  const std::size_t i = static_cast<std::size_t>(ctx_.Choices().TypeIndex);
  description.SetCaption(i < s.InstallTypeHints.size() ? ctx_.Expand(s.InstallTypeHints[i], ExpandKind::NeededSpace) : "");
}

void TTypePage::NextClick(TControl&) {
  const int chosen = typeList.ItemIndex();
  ctx_.ChooseType(chosen < 0 || chosen >= static_cast<int>(typeList.Items().size()) ? 0 : chosen);
  if (!WaitForMedium(ctx_)) return;
  ctx_.Move(TMove::Next);
}
