// Titles from outside the catalog (the disc's CD-Text, an online lookup), put into the
// working copy and the title fields as if the user had typed them.
#pragma once

#include <string>
#include <vector>

struct OutsideTitles {
    std::string artist;               // UTF-8, any length
    std::string title;
    std::vector<std::string> tracks;  // [0] = track 1

    bool empty() const;
};

// Replaces artistText, titleText and the titles of tracks 1 … trackCount of the disc
// in the drive with `titles` (a track the list lacks gets an empty title; entries
// beyond the disc are not used), each cut by whole characters to the 50 bytes of a
// field's stored form, and shows them in the title fields of the page in view. When any
// text changed, the catalog counts as edited (catalogDirty = 1): the question at
// removal, AutoSave and File > Save treat them as typed titles. Nothing is written to
// the catalog here. Does nothing while no disc is registered.
void fillTitlesFromOutside(const OutsideTitles& titles);

// The CD-Text the drive offers for the disc in it, through the CD channel; all texts
// empty when it offers none.
OutsideTitles readCdText();
