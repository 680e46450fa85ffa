/*
 * Builds audio inputs for tests in two ways: writeAudioFile runs real sample data through the
 * framework's format writers, while the crafted* functions assemble WAV, AIFF and FLAC headers
 * byte by byte, so their size and format fields can claim anything. writeBytes puts such bytes on
 * disk, and constant and testClick supply the sample vectors that writeAudioFile takes. Failures
 * are reported with gtest assertions, which return from these void helpers at once.
 */
#include "AudioFileFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace audioFileFixtures
{
void writeAudioFile (const juce::File& file, double sampleRate, const std::vector<std::vector<float>>& channels,
                     int bitsPerSample)
{
    // The format is chosen from the file extension among the framework's basic formats; an
    // extension none of them claims fails the assertion and returns.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    ASSERT_NE (format, nullptr) << file.getFullPathName();

    file.getParentDirectory().createDirectory();
    // FileOutputStream writes after any existing content, so the old file is deleted first to
    // leave a file that holds only this write.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk()) << file.getFullPathName();

    // Every channel is taken to be as long as the first one; an empty channel list gives zero
    // samples.
    const int numSamples = channels.empty() ? 0 : (int) channels[0].size();
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), sampleRate, (unsigned int) channels.size(), bitsPerSample, juce::StringPairArray(), 0));
    ASSERT_NE (writer, nullptr) << file.getFullPathName();
    // From here the writer owns and deletes the stream; releasing only after the null check leaves
    // the unique_ptr to delete the stream when writer creation fails.
    stream.release();

    juce::AudioBuffer<float> buffer ((int) channels.size(), numSamples);
    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom ((int) c, 0, channels[c].data(), numSamples);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, numSamples));
}

std::vector<float> constant (int numSamples, float value)
{
    return std::vector<float> ((size_t) numSamples, value);
}

std::vector<float> testClick (int numSamples, double sampleRate, float peak)
{
    std::vector<float> out ((size_t) numSamples);
    // A fixed seed makes every call with the same arguments return the same samples.
    juce::Random random (1234);
    float largest = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        // A 1500 Hz sine fading with a 50 ms time constant, mixed 0.7 to 0.3 with noise that fades
        // with a 10 ms one.
        const double tone = std::sin (juce::MathConstants<double>::twoPi * 1500.0 * t) * std::exp (-t / 0.05);
        const double noise = (2.0 * random.nextDouble() - 1.0) * std::exp (-t / 0.01);
        out[(size_t) i] = (float) (0.7 * tone + 0.3 * noise);
        largest = std::max (largest, std::abs (out[(size_t) i]));
    }
    // Scaling by peak / largest, both measured on the unscaled samples above, makes the largest
    // magnitude equal peak.
    for (auto& s : out)
        s *= peak / largest;
    return out;
}

juce::MemoryBlock craftedWav (juce::uint16 channels, juce::uint32 sampleRate, juce::uint16 bitsPerSample,
                              juce::uint32 dataBytes, juce::uint16 formatTag)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data header make 36, plus the claimed data bytes, although no data follows.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort ((short) formatTag);
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    // Byte rate and block align are derived from the other fields: 44100 Hz, 2 channels and 16
    // bits give 176400 and 4.
    out.writeInt ((int) (sampleRate * channels * bitsPerSample / 8));
    out.writeShort ((short) (channels * bitsPerSample / 8));
    out.writeShort ((short) bitsPerSample);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    return out.getMemoryBlock();
}

juce::MemoryBlock craftedWavWithChunk (const char* chunkId, juce::uint32 claimedBytes,
                                       const std::vector<juce::uint32>& payload)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // A fixed RIFF size is written here rather than one measured from the bytes below.
    out.writeInt (0x7ffffff0);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (44100);
    out.writeInt (88200);
    out.writeShort (2);
    out.writeShort (16);
    // The crafted chunk sits between fmt and data, so a reader has to step over it using
    // claimedBytes, whatever the payload length really is.
    out.write (chunkId, 4);
    out.writeInt ((int) claimedBytes);
    for (auto word : payload)
        out.writeInt ((int) word);
    out.write ("data", 4);
    // The data chunk holds 1000 16-bit samples, 2000 bytes, rising in steps of 16.
    out.writeInt (2000);
    for (int i = 0; i < 1000; ++i)
        out.writeShort ((short) (i * 16));
    return out.getMemoryBlock();
}

juce::MemoryBlock craftedAiff (juce::uint16 channels, juce::uint32 numFrames, juce::uint16 bitsPerSample,
                               juce::uint16 rateExponent, juce::uint64 rateMantissa, juce::uint32 ssndBytes)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // 4 bytes of AIFF, 26 for the COMM chunk with its header, and 16 for the SSND header with its
    // offset and block-size words; for example, ssndBytes 100 gives 146.
    out.writeIntBigEndian ((int) (4 + 26 + (ssndBytes > 0 ? 16 + ssndBytes : 0)));
    out.write ("AIFF", 4);
    out.write ("COMM", 4);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian ((int) numFrames);
    out.writeShortBigEndian ((short) bitsPerSample);
    out.writeShortBigEndian ((short) rateExponent);
    out.writeInt64BigEndian ((juce::int64) rateMantissa);
    if (ssndBytes > 0)
    {
        out.write ("SSND", 4);
        // The SSND size counts the two zero words plus ssndBytes, but no sample bytes are written
        // after them.
        out.writeIntBigEndian ((int) (8 + ssndBytes));
        out.writeIntBigEndian (0);
        out.writeIntBigEndian (0);
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock craftedFlac (juce::uint32 sampleRate, unsigned int channels, unsigned int bitsPerSample,
                               juce::uint64 totalSamples)
{
    juce::MemoryOutputStream out;
    out.write ("fLaC", 4);
    out.writeByte ((char) 0x80); // last metadata block, type STREAMINFO
    out.writeByte (0);
    out.writeByte (0);
    // The three-byte length of the STREAMINFO block, 34, follows the flag-and-type byte.
    out.writeByte (34);

    out.writeShortBigEndian (4096); // minimum block size
    out.writeShortBigEndian (4096); // maximum block size
    for (int i = 0; i < 6; ++i)     // frame sizes unknown
        out.writeByte (0);

    // 20 bits rate, 3 bits channels - 1, 5 bits bits - 1, 36 bits total samples.
    const juce::uint64 packed = ((juce::uint64) (sampleRate & 0xfffff) << 44) |
                                ((juce::uint64) ((channels - 1) & 7) << 41) |
                                ((juce::uint64) ((bitsPerSample - 1) & 31) << 36) | (totalSamples & 0xfffffffffull);
    // Each field is masked to its width before shifting, so out-of-range arguments wrap: 44100 Hz
    // stereo 16-bit stores 44100, 1 and 15, while 9 channels would store (8 & 7) = 0, which reads
    // back as one channel.
    out.writeInt64BigEndian ((juce::int64) packed);
    for (int i = 0; i < 16; ++i) // MD5 unknown
        out.writeByte (0);
    return out.getMemoryBlock();
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    // replaceWithData overwrites any existing file with exactly these bytes.
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
}
} // namespace audioFileFixtures
