#pragma once

// The quality the encoders take from callers, in the forms their libraries want.
namespace quillora::EncoderQuality {

// 0...1; not a number counts as 0.9.
double normalized(double quality);

// normalized(quality) as a whole percentage, rounded half away from zero.
int percent(double quality);

} // namespace quillora::EncoderQuality
