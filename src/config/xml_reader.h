#pragma once
// Reads the two remote configuration files at start (the common file and the game category's
// file) into AdManager and NotificationController, fetches the cross-promotion pictures one at
// a time and the menu advert picture. Lives on the service object, kept across scene loads:
// its downloads go on after the menu has opened. Nothing is cached: a file that cannot be
// fetched leaves the built-in values in force for the run.
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class XMLReader : public Component {
  KESTREL_COMPONENT(XMLReader)
 public:
  static Ref<XMLReader> instance;

  pugi::xml_node MainNode;        // root `GameData` of the common file
  pugi::xml_node MainMenuAdNode;  // root `games` of the category file
  pugi::xml_node MoreGamesNode;   // `moregames` of the common file
  int NextMGIndex = 0;            // index of the next cross-promotion picture to fetch

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Fetch and read each file (both start at the first frame and run side by side).
  void LoadAllCommonXML();
  void LoadMenuAdXML();
  // Read the loaded documents; false when the reading stopped early (the log says where).
  bool ReadAllCommonXmlData();
  bool ReadMenuAdXmlData();
  void DownloadImg(std::string url, int Index);
  int IsFoundMGLink(int Index);
  void LoadMenuAd();

  // What a fetched text goes through: parsed, logged, and read from its root. Used by the
  // fetch routines, the tests and the fuzzer.
  void ReadCommonText(const std::string& text);
  void ReadCategoryText(const std::string& text);

  static void Reflect(Reflector<XMLReader>& r);

 private:
  Routine CommonRoutine();
  Routine CategoryRoutine();
  Routine DownloadImgRoutine(std::string url, int index);
  Routine MenuAdRoutine();
  void NoMenuAd();
  pugi::xml_document commonDoc_;
  pugi::xml_document categoryDoc_;
};

namespace XmlValues {
// A 32-bit decimal integer: optional sign, digits, nothing else but surrounding blanks.
std::optional<int> Int(const std::string& s);
// A finite 32-bit decimal number.
std::optional<float> Float(const std::string& s);
// Splits on "_".
std::vector<std::string> Split(const std::string& s);
}  // namespace XmlValues

}  // namespace kestrel
