// The albums folder's one install function: fills the photo-source, upload-pop and photo-browser
// seams, keeping what a test has already set.
#pragma once

namespace vorlo {

struct AppSeams;

void installAlbumsFeature(AppSeams& seams);
// Its part for the album list and the upload target choice (AlbumListInstall.cpp).
void installAlbumListScreens(AppSeams& seams);

}
