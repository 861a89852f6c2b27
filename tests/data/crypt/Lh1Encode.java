// Writes the -lh1- coded form of files with the jLHA library (Debian's
// libjlha-java), so the tests can check that our decoder reads what an
// independent encoder writes. Usage: java -cp jlha.jar Lh1Encode.java IN OUT [IN OUT ...]
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import jp.gr.java_conf.dangan.util.lha.CompressMethod;
import jp.gr.java_conf.dangan.util.lha.LhaProperty;

public class Lh1Encode {
    public static void main(String[] args) throws Exception {
        for (int i = 0; i + 1 < args.length; i += 2) {
            byte[] data = Files.readAllBytes(Path.of(args[i]));
            try (OutputStream out = CompressMethod.connectEncoder(
                     new FileOutputStream(args[i + 1]), CompressMethod.LH1, LhaProperty.getProperties())) {
                out.write(data);
            }
        }
    }
}
