#pragma once
// The name a channel is known by when a playlist and a guide are put side by side. Playlists
// and guides write the same channel many ways ("CCTV-1综合 (1080p)", "CCTV1", "ＣＣＴＶ１ HD",
// "湖南衛視[備用]"): the key folds what does not tell channels apart, so that equal keys are the
// same channel. Pure, QtCore only.

#include <QString>
#include <QStringView>

namespace channels {

// Width, case, spaces and punctuation folded; traditional characters as simplified; notes in
// square brackets (also 【】) and quality tags dropped (HD, FHD, UHD, SD, 4K, 8K, 1080p, 50fps,
// 高清, 超清, 超高清, 标清, 蓝光, on their own, in parentheses or written on to the name); a CCTV
// number without its Chinese suffix ("CCTV-1综合" and "CCTV1" are "cctv1", "CCTV-5+体育赛事" is
// "cctv5+", "CCTV4K" stays "cctv4k"). A name that is nothing but tags keeps them, so that only an
// empty name has an empty key.
QString guideNameKey(QStringView name);

} // namespace channels
