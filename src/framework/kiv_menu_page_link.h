// What the menu bar and the popup menus know of the Customize sheet's Menu
// page while it is open: the bar asks it to show a template's menu again
// after the bar reloaded its menus, and a popup the page opened to edit a
// context menu tells it when its window goes.
#pragma once

class KIVDocTemplate;

class KIVMenuPageLink {
 public:
  // Selects the template's entry and shows its menu on the bar; false when
  // the template is not listed. keepCurrent: the items of the menu shown
  // now are stored first (else that menu is forgotten unstored).
  virtual bool ShowMenuOfTemplate(KIVDocTemplate* docTemplate, bool keepCurrent) = 0;
  // The editing popup's window is being destroyed.
  virtual void OnEditedPopupClosed() = 0;

 protected:
  ~KIVMenuPageLink() = default;
};
